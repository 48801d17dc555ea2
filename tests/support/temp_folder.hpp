#pragma once
// A fresh folder under the system's temp folder, removed with everything in
// it when the test is done.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::test {

class TempFolder {
public:
    // Named after the running test, so that a folder left by a crash says whose it was.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "orvanta-" + std::string(info ? info->name() : "test");
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '/'; }), name.end());
        std::string pattern = (std::filesystem::temp_directory_path() / (name.substr(0, 80) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a temp folder";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    operator const std::filesystem::path&() const { return path_; }

    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

}  // namespace orvanta::test
