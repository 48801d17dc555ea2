#pragma once
// What a script run in a real pane's page gives back.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

#include "support/ui_wait.hpp"

namespace orvanta::test {

// The result of a script run in the page, as text.
inline std::string page_script_result(WebKitWebView* view, const char* script) {
    struct Result {
        bool done = false;
        std::string text;
    } result;
    webkit_web_view_evaluate_javascript(
        view, script, -1, nullptr, nullptr, nullptr,
        [](GObject* v, GAsyncResult* r, gpointer data) {
            auto* out = static_cast<Result*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(v), r, nullptr)) {
                char* text = jsc_value_to_string(value);
                out->text = text;
                g_free(text);
                g_object_unref(value);
            }
            out->done = true;
        },
        &result);
    EXPECT_TRUE(wait_until([&] { return result.done; }));
    return result.text;
}

}  // namespace orvanta::test
