/*
 * Puts off loading the pane module until the first pane is wanted. The returned closure owns the
 * path, the folders and the maker function it finds, so later calls skip loading and set-up and go
 * straight to making a pane.
 */
#include "browse/pane_module.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

namespace orvanta {

PaneFactory pane_module_factory(std::filesystem::path module_file, WebEngineFolders folders,
                                std::function<bool()> sandbox_usable) {
    using Configure = void (*)(bool, const char*, const char*);
    using Make = PaneWidget* (*)(void*);
    return [path = std::move(module_file), folders = std::move(folders), sandbox_usable = std::move(sandbox_usable),
            make = Make{nullptr}](PaneWidget* share_process_with) mutable {
        if (!make) {
            // Stays loaded for the rest of the run: the panes' code lives there.
            void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            Configure configure = nullptr;
            if (module) {
                configure = reinterpret_cast<Configure>(dlsym(module, "orvanta_set_up_engine"));
                make = reinterpret_cast<Make>(dlsym(module, "orvanta_make_pane"));
            }
            // One test for both failures: without a module neither symbol was looked up, and both
            // pointers are still null.
            if (!configure || !make) {
                const char* why = dlerror();
                std::cerr << "orvanta: cannot load " << path.string() << ": " << (why ? why : "not a pane module")
                          << "\n";
                std::exit(1);
            }
            // Runs before the first make, and sandbox_usable is not asked until here, once the
            // module has loaded.
            configure(sandbox_usable(), folders.data.c_str(), folders.cache.c_str());
        }
        return std::unique_ptr<PaneWidget>(make(share_process_with ? share_process_with->engine_view() : nullptr));
    };
}

}  // namespace orvanta
