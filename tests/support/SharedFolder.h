// A folder that tests running side by side may make at the same instant, such as the build's
// artifacts folder on a fresh build tree: one made by another process meanwhile is fine.
#pragma once

#include <filesystem>
#include <system_error>

namespace korvo::test {

// Makes `folder` and the folders above it; true when it is a folder afterwards, whoever made
// it. (A check for the folder followed by mkdir, as juce::File::createDirectory does, fails
// when another test makes it in between.)
inline bool makeSharedFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace korvo::test
