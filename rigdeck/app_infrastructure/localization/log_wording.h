#pragma once

#include "app_infrastructure/localization/translator.h"
#include "runtime/logging/log_text.h"

// How a log text reads in a translator's language: an application error's key in that
// language's words with its arguments in the places "{}" marks (a place left without one is
// dropped); a text the translations do not hold reads as the engine prints it.
QString wordedLogText(const LogText &text, const Translator &translator);

// The log files' wording: English whatever the window's language, so that every log sent in
// reads the same. Main thread only.
QString englishLogText(const LogText &text);
