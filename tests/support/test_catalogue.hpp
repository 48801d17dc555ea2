#pragma once
// The seller catalogue the tests with fake panes use: every host its own.
#include <string>

#include "browse/seller_sites.hpp"

namespace orvanta::test {

inline SiteCatalogue test_catalogue() {
    return make_catalogue({"http://home.test/", "sv.test", "eg.test", "mss.test", "bro.test", "http://track.test/x"});
}

// Every address on one loopback host ("127.0.0.1:PORT"): the home page is
// /home and the tracking link /track?to=mss.
inline SiteCatalogue catalogue_on(const std::string& host) {
    return make_catalogue({"http://" + host + "/home", host, host, host, host, "http://" + host + "/track?to=mss"});
}

}  // namespace orvanta::test
