// korvo-render: renders note events through the engine into a 32-bit float stereo WAV file.
// Exit status 0 on success, 2 on bad arguments or an output that cannot be written, 1 when
// an instrument or kit file cannot be read or written.
#include "tools/korvo-render/ArgParser.h"
#include "tools/korvo-render/FileOptions.h"
#include "tools/korvo-render/OfflineRender.h"
#include "tools/korvo-render/RenderOptions.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    RenderOptions options;
    ArgParser parser;
    AddRenderOptions(parser, options);
    FileOptions files;
    AddFileOptions(parser, files);

    std::string error;
    if (!parser.Parse(argc, argv, error)) {
        std::fprintf(stderr, "korvo-render: %s\n%s", error.c_str(), RenderUsage(parser).c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(RenderUsage(parser).c_str(), stdout);
        return 0;
    }
    // With --save and no -o, the files are the whole job.
    const bool renders = !options.output.empty() || !files.hasSave();
    if (renders && !ValidateRenderOptions(options, error)) {
        std::fprintf(stderr, "korvo-render: %s\n%s", error.c_str(), RenderUsage(parser).c_str());
        return 2;
    }

    SetUpOfflineEngine();
    if (!RunFileActions(files, error)) {
        std::fprintf(stderr, "korvo-render: %s\n", error.c_str());
        return 1;
    }
    if (!renders)
        return 0;
    if (!RunOfflineRender(options, error)) {
        std::fprintf(stderr, "korvo-render: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
