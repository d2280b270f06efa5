#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

// A resource that the game asked for and the content folder does not hold.
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resources rooted at the content folder: "CSV/msg" is content/CSV/msg.csv.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // Counts the changes of root, so that what was read from the old one is read again.
    static unsigned RootGeneration();
    // The content folder of the running program: the installed one beside its
    // folder (bin/../share/streamer-days), else the source tree's above a build folder.
    static std::filesystem::path FindDefaultRoot();

    // The text of a text resource; throws ResourceError naming the path.
    static std::string LoadText(const std::string& path);
    // The file of a text resource, for messages that name it (content/CSV/msg.csv).
    static std::string DisplayPath(const std::string& path);
    // The file of an audio clip by name, or an empty path when there is none.
    static std::filesystem::path FindAudio(const std::string& name);
    // The file of a sprite id ("streamer/wait_0"), or an empty path.
    static std::filesystem::path FindSprite(const std::string& id);

    // Test hook: text served in place of a file (empty text removes it).
    static void Override(const std::string& path, std::string text);
    static void ClearOverrides();
    static void Forget(const std::string& path);  // make a resource missing
};
