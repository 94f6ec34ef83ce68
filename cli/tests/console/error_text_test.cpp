/*
 * Checks the console text of errors by wrapping an exception in an exception_ptr, as
 * cliErrorText() takes it, and comparing the whole result. The table goes from keys with a text of
 * their own, through keys turned into words, to plain sentences and errors without a message.
 */
#include "console_tools/cli_error_text.h"
#include "exceptions/app_exception.h"

#include <gtest/gtest.h>

namespace {

QString textOf(const AppException &error)
{
    return cliErrorText(std::make_exception_ptr(error));
}

TEST(CliErrorText, KnownKeysUnknownKeysAndPlainTexts)
{
    struct Case {
        AppException error;
        QString text;
    };
    // Of the message parameters the first alone is shown: "by user" appears and "x" does not. A
    // leading "error" is dropped from a key, while "validation" stays as its first word, and the
    // inner error follows after a colon.
    const std::vector<Case> cases{
        {AppException(QStringLiteral("error.unsupported")), QStringLiteral("Action not supported")},
        {AppException(QStringLiteral("error.operation_cancelled"),
                      {.messageParams = QStringList{"by user", "x"}}),
         QStringLiteral("Operation was cancelled. by user")},
        {AppException(QStringLiteral("error.no_cloning_needed")),
         QStringLiteral("Skipped: Device is already configured with this settings")},
        // Keys without a text of their own read as words, never as the raw key.
        {AppException(QStringLiteral("error.update_firmware.no_space")),
         QStringLiteral("Update firmware: no space")},
        {AppException(QStringLiteral("validation.farm.invalid_ip"),
                      {.innerError = QStringLiteral("300.0.0.1")}),
         QStringLiteral("Validation: farm: invalid ip: 300.0.0.1")},
        // Sentences stay as they are.
        {AppException(QStringLiteral("Abort: no settings received")),
         QStringLiteral("Abort: no settings received")},
        {AppException(std::nullopt, {.innerError = QStringLiteral("timeout")}), QStringLiteral("timeout")},
        {AppException(std::nullopt), QStringLiteral("Unknown error")},
    };
    for (const auto &[error, text] : cases)
        EXPECT_EQ(textOf(error), text) << error.what();
    // An exception that is no AppException gives its what() text.
    EXPECT_EQ(cliErrorText(std::make_exception_ptr(std::runtime_error("refused"))),
              QStringLiteral("refused"));
}

} // namespace
