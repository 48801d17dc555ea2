#pragma once
// The system's text for an errno value, as the program's messages quote it.
#include <cstring>
#include <string>

namespace orvanta {

inline std::string system_reason(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);  // the GNU form returns the text
}

}  // namespace orvanta
