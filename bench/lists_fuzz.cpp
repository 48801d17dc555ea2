// libFuzzer entry for the list reader: any bytes must read into entries a
// text box can hold, which saving and reading again leave as they are.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lists/list_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto kind : {orvanta::ListKind::trade, orvanta::ListKind::wish}) {
        const auto entries = orvanta::parse_list_file(bytes, kind);
        if (entries.empty()) std::abort();
        for (const auto& e : entries)
            if (orvanta::decode_list_entry(e) != e) std::abort();  // not valid UTF-8, or a NUL
        if (orvanta::parse_list_file(orvanta::list_file_bytes(entries), kind) != entries) std::abort();
    }
    return 0;
}
