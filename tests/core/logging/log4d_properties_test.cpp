// The translation of "log4d.props" into log4cplus's properties.

#include <gtest/gtest.h>

#include "core/log4d_properties.h"

namespace tv {
namespace {

// Each case pairs a log4d layout pattern with the log4cplus pattern that TranslateLog4dPattern
// must give for it.
struct PatternCase {
    const char* log4d;
    const char* log4cplus;
};
// The cases show the rules. %d becomes %D, with its date letters turned into strftime codes (yyyy
// to %Y, hh to %H, zzz to %q). A bare %d gets a full date and time. Quoted text keeps its words
// and loses its quotes, %e is dropped, and %% and the other conversion letters pass unchanged.
constexpr PatternCase kPatternCases[] = {
    {"%d{yyyy-mm-dd hh:nn:ss.zzz} %-5p %m%n", "%D{%Y-%m-%d %H:%M:%S.%q} %-5p %m%n"},
    {"%d{hh:mm:ss} %c - %m%n", "%D{%H:%M:%S} %c - %m%n"},  // "mm" after "hh" is minutes
    {"%d{dd/mm/yy} %t %x %r %m", "%D{%d/%m/%y} %t %x %r %m"},
    {"%d %p %m%n", "%D{%Y-%m-%d %H:%M:%S} %p %m%n"},
    {"%d{'at' hh'h'} %m %e", "%D{at %Hh} %m "},
    {"100%% %m", "100%% %m"},
};

// In dd/mm/yy, mm with no hh before it stays the month %m.
TEST(Log4dProperties, PatternsKeepTheirLettersAndDatesBecomeLocalStrftime) {
    for (const auto& c : kPatternCases) EXPECT_EQ(TranslateLog4dPattern(c.log4d), c.log4cplus) << c.log4d;
}

// Flattens the translated properties into key=value lines in the order they were stored, so one
// string comparison checks both the keys and their order.
std::string Joined(const TLog4dTranslation& t) {
    std::string out;
    for (const auto& [k, v] : t.Properties) out += k + "=" + v + "\n";
    return out;
}

TEST(Log4dProperties, KeysClassesAndOptionsAreTranslated) {
    // Counts calls to the folder callback. Only Fil1's relative log.txt is joined to the folder it
    // returns; Abs's absolute /var/log path is kept as given, so one call is expected.
    int asked = 0;
    auto t = TranslateLog4dProperties(
        "# comment\r\n"
        "log4d.rootLogger=debug,Fil1,Con\r\n"
        "log4d.logger.quorvel.sql=warn\r\n"
        "log4d.additivity.quorvel.sql=false\r\n"
        "log4d.appender.Fil1=TLogRollingFileAppender\r\n"
        "log4d.appender.Fil1.fileName=log.txt\r\n"
        "log4d.appender.Fil1.maxFileSize=8MB\r\n"
        "log4d.appender.Fil1.maxBackupIndex=5\r\n"
        "log4d.appender.Fil1.threshold=info\r\n"
        "log4d.appender.Fil1.layout=TLogPatternLayout\r\n"
        "log4d.appender.Fil1.layout.pattern=%d{hh:nn} %m%n\r\n"
        "log4d.appender.Con=TLogODSAppender\r\n"
        "log4d.appender.Con.layout=TLogSimpleLayout\r\n"
        "log4d.appender.Abs=TLogFileAppender\r\n"
        "log4d.appender.Abs.fileName=/var/log/x.txt\r\n"
        "log4d.appender.Abs.append=false\r\n",
        [&] {
            ++asked;
            return std::string("/data/Brismark/Tollvane/");
        });
    // Levels are upper-cased and appender classes are mapped to their counterparts, so the ODS
    // appender becomes a console appender on standard error. Each file appender gets CreateDirs
    // right after its class. The Append and UseLockFile defaults come after every translated line,
    // and an Append the input gave (Abs's false) is kept.
    EXPECT_EQ(Joined(t),
              "log4cplus.rootLogger=DEBUG,Fil1,Con\n"
              "log4cplus.logger.quorvel.sql=WARN\n"
              "log4cplus.additivity.quorvel.sql=false\n"
              "log4cplus.appender.Fil1=tv::QueuedRollingFileAppender\n"
              "log4cplus.appender.Fil1.CreateDirs=true\n"
              "log4cplus.appender.Fil1.File=/data/Brismark/Tollvane/log.txt\n"
              "log4cplus.appender.Fil1.MaxFileSize=8MB\n"
              "log4cplus.appender.Fil1.MaxBackupIndex=5\n"
              "log4cplus.appender.Fil1.Threshold=INFO\n"
              "log4cplus.appender.Fil1.layout=log4cplus::PatternLayout\n"
              "log4cplus.appender.Fil1.layout.ConversionPattern=%D{%H:%M} %m%n\n"
              "log4cplus.appender.Con=log4cplus::ConsoleAppender\n"
              "log4cplus.appender.Con.logToStdErr=true\n"
              "log4cplus.appender.Con.layout=log4cplus::SimpleLayout\n"
              "log4cplus.appender.Abs=tv::QueuedFileAppender\n"
              "log4cplus.appender.Abs.CreateDirs=true\n"
              "log4cplus.appender.Abs.File=/var/log/x.txt\n"
              "log4cplus.appender.Abs.Append=false\n"
              "log4cplus.appender.Abs.UseLockFile=true\n"  // processes of an instance share a file
              "log4cplus.appender.Fil1.Append=true\n"      // files are continued unless told otherwise
              "log4cplus.appender.Fil1.UseLockFile=true\n");
    EXPECT_EQ(asked, 1);
    // A fully translatable input gives no warnings at all.
    EXPECT_TRUE(t.Warnings.empty());
}

TEST(Log4dProperties, WhatHasNoCounterpartIsLeftOutAndReported) {
    // Six lines here have no counterpart: the log4j key, the socket appender, the HTML layout, the
    // unknown colour option, the top-level threshold and the line with no equals sign.
    auto t = TranslateLog4dProperties(
        "log4j.rootLogger=INFO\n"
        "log4d.appender.X=TLogSocketAppender\n"
        "log4d.appender.Y=TLogFileAppender\n"
        "log4d.appender.Y.layout=TLogHTMLLayout\n"
        "log4d.appender.Y.colour=red\n"
        "log4d.threshold=info\n"
        "no equals sign\n",
        [] { return std::string("/p/"); });
    // Every warning is reported, and only Y's lines reach the output.
    EXPECT_EQ(t.Warnings.size(), 6u);
    // Y's HTML layout is replaced by a SimpleLayout rather than dropped. Y still gets the
    // file-appender defaults though it names no file.
    EXPECT_EQ(Joined(t),
              "log4cplus.appender.Y=tv::QueuedFileAppender\n"
              "log4cplus.appender.Y.CreateDirs=true\n"
              "log4cplus.appender.Y.layout=log4cplus::SimpleLayout\n"
              "log4cplus.appender.Y.Append=true\n"
              "log4cplus.appender.Y.UseLockFile=true\n");
}

}  // namespace
}  // namespace tv
