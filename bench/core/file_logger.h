#pragma once
// What the benchmarks that report into an event tree share: a logger writing INFO and above to a
// file in a fresh folder, as the shipped configuration does, gone with the folder afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/app_logger.h"

namespace tv::bench {

struct FileLogger {
    std::filesystem::path folder;
    FileLogger() {
        folder = std::filesystem::temp_directory_path() / ("tv-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream props(folder / "log4d.props");
        props << "log4d.rootLogger=INFO,Fil1\n"
              << "log4d.appender.Fil1=TLogFileAppender\n"
              << "log4d.appender.Fil1.fileName=" << (folder / "log.txt").string() << "\n"
              << "log4d.appender.Fil1.layout=TLogPatternLayout\n"
              << "log4d.appender.Fil1.layout.pattern=%d{yyyy-mm-dd hh:nn:ss.zzz} %-5p %m%n\n";
        props.close();
        SetAppLogger(std::make_unique<TAppLogger>((folder / "log4d.props").string()));
    }
    ~FileLogger() {
        SetAppLogger(nullptr);
        std::filesystem::remove_all(folder);
    }
};

}  // namespace tv::bench
