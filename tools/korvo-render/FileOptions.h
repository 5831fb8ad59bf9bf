// The instrument and kit files korvo-render loads before rendering (--kit, --load) and
// the instrument files it writes afterwards (--save).
#pragma once

#include "tools/korvo-render/ArgParser.h"

#include <string>
#include <vector>

struct FileAction
{
    enum Kind
    {
        kit,
        load,
        save
    } kind = load;
    int slot = 0; // 0..15 (given as 1..16); unused for a kit
    std::string path;
};

struct FileOptions
{
    std::vector<FileAction> actions; // kits and loads in command-line order, then saves
    bool hasSave() const;
};

// Registers --kit FILE.allprm, --load SLOT FILE.prm and --save SLOT FILE.prm.
void AddFileOptions(ArgParser& parser, FileOptions& options);

// Loads the kits and instrument files in command-line order, then writes the saves. Alerts
// of the file code go to stderr. False with a message naming each file that could not be read
// or written (of a kit list that reads, the instrument files that failed); every action is
// still attempted.
bool RunFileActions(const FileOptions& options, std::string& error);
