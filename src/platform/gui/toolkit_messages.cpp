/*
 * Sends the toolkit's log messages to one process-wide sink: SetToolkitMessageSink stores it and
 * installs Forward as Qt's handler, or restores Qt's default handling when the sink is empty.
 */
#include "platform/gui/toolkit_messages.h"

#include <QString>
#include <QtGlobal>

namespace tv {
namespace {

TToolkitMessageSink& Sink() {
    static TToolkitMessageSink sink;
    return sink;
}

void Forward(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug and info messages both fall through to this default level.
    TToolkitMessageLevel level = TToolkitMessageLevel::Debug;
    switch (type) {
        case QtDebugMsg:
        case QtInfoMsg:
            break;
        case QtWarningMsg:
            level = TToolkitMessageLevel::Warning;
            break;
        case QtCriticalMsg:
            level = TToolkitMessageLevel::Critical;
            break;
        case QtFatalMsg:
            level = TToolkitMessageLevel::Fatal;
            break;
    }
    // A sink that fails must not end the process from inside the toolkit.
    try {
        if (Sink()) Sink()(level, text.toStdString());
    } catch (...) {
    }
}

}  // namespace

void SetToolkitMessageSink(TToolkitMessageSink sink) {
    Sink() = std::move(sink);
    // Passing a null handler to Qt gives it back its default output.
    qInstallMessageHandler(Sink() ? Forward : nullptr);
}

}  // namespace tv
