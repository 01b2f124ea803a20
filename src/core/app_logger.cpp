/*
 * Implements the global application logger on top of log4cplus. Every TAppLogger logging method
 * goes through Write, which counts lines at the error level and above, flattens the message to one
 * line and hands it to the single named logger. The StandardError constructor gives the root a
 * console appender at INFO. The file constructor translates a log4d properties text into log4cplus
 * properties, resets the hierarchy and configures from them; with error echo on, it also adds a
 * console appender for error lines and probes each appender's file. The instance lives in a
 * function-local unique_ptr: AppLogger creates the standard-error logger when none is set, and
 * CreateStartupLogger and UpdateLogInstance replace it.
 */
#include "core/app_logger.h"

#include <log4cplus/configurator.h>
#include <log4cplus/consoleappender.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "core/log4d_properties.h"
#include "core/queued_file_appender.h"
#include "core/settings_folders.h"
#include "core/settings_root.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/files.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text_file.h"

namespace tv {
namespace {

// Format fills the first %s with the file and the second with the reason, either an exception's
// text or strerror of the open's errno.
constexpr std::string_view kLogFileNotOpened =
    "Loggfilen %s kan inte öppnas (%s); fel skrivs ändå till standard error";
// LogStartMessage writes this line before and after the start line.
constexpr std::string_view kStartLine = "----------------------------------------------------";  // 52

// Function-local statics make the library initializer and the registration of the queued file
// appenders happen once, on the first call, before any configuration could name those appenders;
// both the constructors and TheLogger call this first.
void InitializeLibrary() {
    static log4cplus::Initializer initializer;
    static const bool registered = (RegisterQueuedFileAppenders(), true);
    (void)registered;
}

// The logger outlives every configuration: looked up once, not at each line.
log4cplus::Logger& TheLogger() {
    InitializeLibrary();
    static log4cplus::Logger logger = log4cplus::Logger::getInstance(std::string(kLoggerName));
    return logger;
}

// A relaxed atomic is enough because the value is only a count, read by ErrorLinesLogged.
std::atomic<size_t> gErrorLines{0};

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// A message as the log writes it: one line per event, so that every line of log.txt and of standard
// error begins with its time and level. The line breaks of a text that carries them (a kit error's
// CR LF between its parts) become one blank, with the blanks around them; the words stay.
std::string OneLogLine(std::string_view message) {
    // Example: "Fel A \r\n  Del B" gives "Fel A " up to the break; the skip passes "\r\n  ", the
    // trailing blank is dropped and one blank added, giving "Fel A Del B".
    std::string line;
    line.reserve(message.size());
    size_t pos = 0;
    while (pos < message.size()) {
        const size_t lineBreak = message.find_first_of("\r\n", pos);
        if (lineBreak == std::string_view::npos) {
            line.append(message.substr(pos));
            break;
        }
        line.append(message.substr(pos, lineBreak - pos));
        pos = lineBreak;
        while (pos < message.size() && (IsLineBreak(message[pos]) || message[pos] == ' ')) ++pos;
        // The blanks around the break and the breaks themselves become one blank between the parts.
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // The blank goes only between two parts: a leading break ("\nX") or a trailing one ("X\n")
        // adds none, giving "X".
        if (!line.empty() && pos < message.size()) line += ' ';
    }
    return line;
}

void Write(log4cplus::LogLevel level, std::string_view message) {
    // Counted before the enabled check, so lines filtered out by the configuration still make
    // ErrorLinesLogged nonzero.
    if (level >= log4cplus::ERROR_LOG_LEVEL) gErrorLines.fetch_add(1, std::memory_order_relaxed);
    log4cplus::Logger& logger = TheLogger();
    // The enabled check keeps disabled levels from paying for OneLogLine; forcedLog then logs
    // without checking the level again.
    if (logger.isEnabledFor(level)) logger.forcedLog(level, OneLogLine(message));
}

// Example: "Fel uppstod vid script: " with an Exception whose class name is EFoo and text "x"
// gives "Fel uppstod vid script: EFoo: x"; "Load" gives "Load: x" for a plain std::exception; an
// empty message adds no ": ".
std::string WithException(std::string_view message, const std::exception& e) {
    std::string text(message);
    // A message ending in ": " ("Fel uppstod vid script: ") already leads into the exception.
    if (!text.empty() && !text.ends_with(": ")) text += ": ";
    // Only the program's own Exception type contributes a class name; other exceptions give just
    // what().
    if (auto* ours = dynamic_cast<const Exception*>(&e)) text += std::string(ours->ClassName()) + ": ";
    text += e.what();
    return text;
}

// The procedure loggers drop a failure of the logging itself, so that the code they trace goes on.
template <typename F>
void Quietly(F&& log) noexcept {
    try {
        log();
    } catch (...) {
    }
}

// Logging to standard error, for the time before a configuration file has been read.
void ConfigureStandardError() {
    InitializeLibrary();
    // The previous configuration's appenders are removed first, so a reconfiguration does not
    // write each line twice.
    log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    // The arguments send output to standard error and flush after each line.
    log4cplus::SharedAppenderPtr appender(new log4cplus::ConsoleAppender(true, true));
    // Time with milliseconds, then the level padded to five characters.
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>("%D{%Y-%m-%d %H:%M:%S.%q} %-5p %m%n"));
    log4cplus::Logger::getRoot().addAppender(appender);
    log4cplus::Logger::getRoot().setLogLevel(log4cplus::INFO_LOG_LEVEL);
}

// Function-local static, read by ErrorEcho when a file configuration is applied.
bool& ErrorEchoFlag() {
    static bool on = false;
    return on;
}

// The error lines of the logger, to standard error as well, whatever the file's appenders are.
void AddErrorEcho() {
    // Attached to the named logger after configure(), with an ERROR threshold and no timestamp,
    // since whatever reads standard error gets only the level and text.
    log4cplus::SharedAppenderPtr appender(new log4cplus::ConsoleAppender(true, true));
    appender->setName(LOG4CPLUS_TEXT("ErrorEcho"));
    appender->setThreshold(log4cplus::ERROR_LOG_LEVEL);
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>("%-5p %m%n"));
    TheLogger().addAppender(appender);
}

// The library's file appenders say only that a file could not be opened; whoever started the
// program learns on standard error which file and why, and that its error lines still come there.
void ReportUnwritableLogFiles(const std::vector<std::pair<std::string, std::string>>& properties) {
    for (const auto& [key, file] : properties) {
        // Only appender properties ending in ".File" name a file; every other key is skipped.
        if (key.find("appender.") == std::string::npos || !key.ends_with(".File")) continue;
        int error = 0;
        try {
            ForceDirectories(ExtractFileDir(file));
            // The probe creates the directory and the file if missing, and appends nothing. errno
            // is taken before close can change it.
            const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                error = errno;
            else
                ::close(fd);
        } catch (const std::exception& e) {
            // A failure in ForceDirectories or ExtractFileDir is reported with the exception text,
            // and the probe moves on to the next file.
            std::cerr << Format(kLogFileNotOpened, {file, e.what()}) << std::endl;
            continue;
        }
        if (error) std::cerr << Format(kLogFileNotOpened, {file, std::strerror(error)}) << std::endl;
    }
}

std::unique_ptr<TAppLogger>& GlobalLogger() {
    static std::unique_ptr<TAppLogger> logger;
    return logger;
}

}  // namespace

// Delegates to the file constructor with the program folder's "log4d.props".
TAppLogger::TAppLogger() : TAppLogger(GetConfigFile()) {}

TAppLogger::TAppLogger(StandardError) {
    ConfigureStandardError();
}

TAppLogger::TAppLogger(const std::string& configFile) {
    InitializeLibrary();
    // The file is read before the reset, so an unreadable file throws while the previous
    // configuration is still in effect.
    const std::string text = ReadTextFile(configFile);
    TLog4dTranslation translation =
        TranslateLog4dProperties(text, [] { return GetCommonAppDataAppFolder(true); });
    log4cplus::helpers::Properties properties;
    for (const auto& [key, value] : translation.Properties) properties.setProperty(key, value);
    log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    log4cplus::PropertyConfigurator configurator(properties);
    configurator.configure();
    if (ErrorEcho()) {
        AddErrorEcho();
        ReportUnwritableLogFiles(translation.Properties);
    }
    // The warnings are logged after configure(), so they go through the new appenders, each
    // prefixed by the config file path.
    warnings_ = std::move(translation.Warnings);
    for (const auto& warning : warnings_) LogWarn(configFile + ": " + warning);
}

std::string TAppLogger::GetConfigFile() {
    return ProgramFolder() + std::string(kLogConfigFileName);
}

void TAppLogger::AdjustLogfileEntries(const std::string& source, const std::string& target,
                                      const std::string& logFile) {
    TextEncoding encoding;
    std::string text = ReadTextFile(source, &encoding);
    std::string out;
    size_t pos = 0;
    // Walks the text line by line, keeping each line's own ending; a last line without '\n' ends
    // at the text's end.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + pos, end - pos);
        // Example: "log4d.appender.Fil1.fileName=/old.txt\r\n" with logFile "/r/logs/log.txt"
        // becomes "log4d.appender.Fil1.fileName=/r/logs/log.txt\r\n". The match is case-sensitive
        // and must be at the start of the line.
        if (line.starts_with(kFil1FileNameKey)) {
            std::string_view ending = line.ends_with("\r\n") ? "\r\n" : line.ends_with('\n') ? "\n" : "";
            out += std::string(kFil1FileNameKey) + logFile + std::string(ending);
        } else {
            out += line;
        }
        pos = end;
    }
    // The text is written back in the encoding it was read in.
    WriteFileBytesReplacing(target, EncodeTextBytes(out, encoding));
}

void TAppLogger::LogDebug(std::string_view message) {
    Write(log4cplus::DEBUG_LOG_LEVEL, message);
}
void TAppLogger::LogDebug(std::string_view message, const std::exception& e) {
    Write(log4cplus::DEBUG_LOG_LEVEL, WithException(message, e));
}
// Written at DEBUG, like LogDebug; LogResource below too.
void TAppLogger::LogExcessive(std::string_view message) {
    Write(log4cplus::DEBUG_LOG_LEVEL, message);
}
void TAppLogger::LogExcessive(std::string_view message, const std::exception& e) {
    Write(log4cplus::DEBUG_LOG_LEVEL, WithException(message, e));
}
void TAppLogger::LogResource(std::string_view message) {
    Write(log4cplus::DEBUG_LOG_LEVEL, message);
}
void TAppLogger::LogInfo(std::string_view message) {
    Write(log4cplus::INFO_LOG_LEVEL, message);
}
void TAppLogger::LogWarn(std::string_view message) {
    Write(log4cplus::WARN_LOG_LEVEL, message);
}
void TAppLogger::LogWarn(std::string_view message, const std::exception& e) {
    Write(log4cplus::WARN_LOG_LEVEL, WithException(message, e));
}
void TAppLogger::LogError(std::string_view message) {
    Write(log4cplus::ERROR_LOG_LEVEL, message);
}
void TAppLogger::LogError(std::string_view message, const std::exception& e) {
    Write(log4cplus::ERROR_LOG_LEVEL, WithException(message, e));
}
void TAppLogger::LogFatal(std::string_view message) {
    Write(log4cplus::FATAL_LOG_LEVEL, message);
}
void TAppLogger::LogFatal(std::string_view message, const std::exception& e) {
    Write(log4cplus::FATAL_LOG_LEVEL, WithException(message, e));
}
void TAppLogger::LogTrace(std::string_view procedure, std::string_view message) {
    // Example: procedure "Load", message "ok" gives "[Load]::ok" at TRACE.
    Write(log4cplus::TRACE_LOG_LEVEL, Format("[%s]::%s", {procedure, message}));
}

void TAppLogger::LogProcedureEntry(std::string_view procedure) noexcept {
    Quietly([&] { Write(log4cplus::DEBUG_LOG_LEVEL, Format("[%s]::Entering", {procedure})); });
}
void TAppLogger::LogProcedureExit(std::string_view procedure) noexcept {
    Quietly([&] { Write(log4cplus::DEBUG_LOG_LEVEL, Format("[%s]::Exiting", {procedure})); });
}
void TAppLogger::LogProcedureMessage(std::string_view procedure, std::string_view message) noexcept {
    Quietly([&] { Write(log4cplus::DEBUG_LOG_LEVEL, Format("[%s]::%s", {procedure, message})); });
}
void TAppLogger::LogProcedureException(std::string_view procedure, const std::exception& e) noexcept {
    // Gives "Load: EFoo: x", the procedure standing for the message.
    Quietly([&] { Write(log4cplus::ERROR_LOG_LEVEL, WithException(procedure, e)); });
}
void TAppLogger::LogProcedureException(std::string_view procedure, std::string_view message,
                                       const std::exception& e) noexcept {
    Quietly([&] {
        Write(log4cplus::ERROR_LOG_LEVEL,
              WithException(std::string(procedure) + "::" + std::string(message), e));
    });
}
void TAppLogger::LogProcedureInformation(std::string_view message, const std::exception& e) noexcept {
    // An exception logged at INFO, not at the error level, so it does not count in
    // ErrorLinesLogged.
    Quietly([&] { Write(log4cplus::INFO_LOG_LEVEL, WithException(message, e)); });
}

void TAppLogger::LogStartMessage(std::string_view applicationName) {
    LogInfo(kStartLine);
    LogInfo(Format("Startar %s ", {applicationName}));
    LogInfo(kStartLine);
}

TAppLogger& AppLogger() {
    auto& logger = GlobalLogger();
    // Created on first use, through the private constructor that AppLogger may call as a friend.
    if (!logger) logger.reset(new TAppLogger(TAppLogger::StandardError{}));
    return *logger;
}

void SetAppLogger(std::unique_ptr<TAppLogger> logger) {
    // Replacing the instance destroys the previous one; nullptr makes the next AppLogger call
    // create a standard-error logger.
    GlobalLogger() = std::move(logger);
}

void SetErrorEcho(bool on) {
    ErrorEchoFlag() = on;
}

bool ErrorEcho() {
    return ErrorEchoFlag();
}

void FlushLog() {
    FlushLogFiles();
}

void CreateStartupLogger() {
    try {
        SetAppLogger(std::make_unique<TAppLogger>());
    } catch (const std::exception& e) {
        // Clearing first makes AppLogger build the standard-error logger, whose reset replaces
        // whatever the failed constructor had configured.
        SetAppLogger(nullptr);
        AppLogger().LogError(kLogFailedToCreateLogger, e);
    }
}

void UpdateLogInstance() {
    try {
        MakeSettingsRootPrivate();
        const std::string root = GetPrefsFolder("");
        const std::string target = root + std::string(kLogConfigFileName);
        const std::string logFolder = root + "logs";
        // The copy is made only when the instance has none, so edits to an existing copy are kept.
        if (!FileExists(target)) {
            ForceDirectories(logFolder);
            TAppLogger::AdjustLogfileEntries(TAppLogger::GetConfigFile(), target, logFolder + "/log.txt");
        }
        SetAppLogger(std::make_unique<TAppLogger>(target));
    } catch (const std::exception& e) {
        AppLogger().LogError(kLogFailedToCreateLogger, e);
    }
}

size_t ErrorLinesLogged() {
    return gErrorLines.load(std::memory_order_relaxed);
}

}  // namespace tv
