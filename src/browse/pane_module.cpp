#include "browse/pane_module.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

namespace orvanta {

std::function<std::unique_ptr<PaneWidget>()> webkit_pane_factory(std::filesystem::path program_folder) {
    using Make = PaneWidget* (*)();
    return [folder = std::move(program_folder), make = Make{nullptr}]() mutable {
        if (!make) {
            const auto path = folder / webkit_module_name;
            // Stays loaded for the rest of the run: the panes' code lives there.
            void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module) make = reinterpret_cast<Make>(dlsym(module, "orvanta_make_webkit_pane"));
            if (!make) {
                std::cerr << "orvanta: cannot load " << path.string() << ": " << dlerror() << "\n";
                std::exit(1);
            }
        }
        return std::unique_ptr<PaneWidget>(make());
    };
}

}  // namespace orvanta
