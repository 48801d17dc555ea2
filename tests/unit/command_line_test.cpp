/*
 * Checks which arguments are answered with text and which let the program start. The arguments are
 * read in order up to "--", the first help or version option settles the answer, and an empty
 * result means that the window opens.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "startup/command_line.hpp"

using orvanta::answer_to_options;

TEST(CommandLine, HelpAndVersionAnswerAndEveryOtherArgumentStartsTheWindow) {
    const std::string version = "Orvanta 9.87\n";
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> answer;  // "help": the help text
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--version"}, version},
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"--display=:3", "--version"}, version},  // after one of GTK's own
        {{"--version", "--help"}, version},        // the first decides
        {{"--help", "--version"}, "help"},
        {{"--", "--version"}, std::nullopt},  // no option after "--"
        {{"--versions"}, std::nullopt},
        {{"-version"}, std::nullopt},
        {{"--display=:3"}, std::nullopt},
        {{"http://example.org/"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const auto answer = answer_to_options(c.args, "9.87");
        // The help text is not compared whole: it must begin with the usage line and mention three
        // options, so its wording can change freely. The other rows compare exactly, an empty
        // optional matching only an empty one.
        if (c.answer == "help") {
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->rfind("Usage: orvanta [OPTION]\n", 0), 0u) << *answer;
            for (const char* option : {"--help", "--version", "--display"})
                EXPECT_NE(answer->find(option), std::string::npos) << option;
        } else {
            EXPECT_EQ(answer, c.answer);
        }
    }
}
