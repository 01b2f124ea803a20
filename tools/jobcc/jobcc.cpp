// jobcc SCRIPT...
// Compiles each script through the job's script host (TScriptHandlerEngine over the program's job
// API, its objects nil, so the API's routines are declared and none is bound), then once more with
// psrun's Print declared beside the API (the scripts written for psrun compile too), and prints for
// each compile the compiler's messages, whether it compiled and loaded, the load's error, the
// container's bytes and the debug information's bytes. Exit status 0, or 2 for a usage error.

#include <cstdio>
#include <iostream>
#include <string>

#include "automation/script_handler_engine.h"
#include "script/compiler/pascal_compiler.h"
#include "ui/job_script_host.h"

namespace {

void PrintHex(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        std::printf("%02X%s", static_cast<unsigned char>(bytes[i]),
                    i % 16 == 15 || i + 1 == bytes.size() ? "\n" : " ");
}

void CompileOne(const std::string& fileName, bool withPrint) {
    tv::TScriptHandlerEngine engine(tv::ProgramJobApi(nullptr, nullptr, nullptr, nullptr, nullptr));
    if (withPrint) {
        auto inner = engine.PSScript1.OnCompile;
        engine.PSScript1.OnCompile = [inner](tv::script::TPSScript& s) {
            inner(s);
            s.AddCallable("procedure Print(S: string);", [](const std::string&) {});
        };
    }
    std::printf("== %s%s\n", fileName.c_str(), withPrint ? " (with Print)" : "");
    try {
        engine.LoadScript(fileName);
        const bool loaded = engine.PSScript1.Compile();
        for (size_t i = 0; i < engine.PSScript1.CompilerMessageCount(); ++i)
            std::printf("%s\n", engine.PSScript1.CompilerErrorToStr(i).c_str());
        std::printf("loaded: %d, load error: %s\n", loaded ? 1 : 0,
                    engine.PSScript1.ExecErrorToString().c_str());
        std::string output, debug;
        if (engine.PSScript1.Comp().GetOutput(output)) PrintHex(output);
        std::printf("-- debug\n");
        engine.PSScript1.Comp().GetDebugOutput(debug);
        PrintHex(debug);
    } catch (const std::exception& e) {
        std::printf("exception: %s\n", e.what());
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: jobcc SCRIPT...\n";
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        CompileOne(argv[i], false);
        CompileOne(argv[i], true);
    }
    return 0;
}
