/*
 * Compares the texts a user reads with their exact English wording: dates, durations, field
 * values, filter descriptions and validator messages. A task with fixed times feeds the duration
 * check, and a farm of two address ranges, the first named and the second not, feeds the field and
 * filter checks. Inputs sit mostly at the points where a format changes or a value is missing, so
 * a changed rounding rule or fallback shows up as a different string.
 */
#include "app_extensions/miner_texts.h"
#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/tasks/base/void_result_miners_task.h"
#include "screens/common/validators/validators.h"
#include "theme/ui_theme.h"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using F = MinerFieldEnum;

namespace {

// A task that only carries its start and finish times.
class TimedTask : public VoidResultMinersTask {
public:
    // The task is never run: both times are set by hand, the finish counted from a fixed start, so
    // the run time is exactly runMs and no clock is involved.
    TimedTask(qint64 runMs)
        : VoidResultMinersTask({}, true, QStringLiteral("timed"), {.parallelExecutionsLimit = 1})
    {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
        setStarted(start);
        setFinished(start.addMSecs(runMs));
    }
};

// The order of the ranges matters, because miners and filters refer to them by index: 0 is Row A,
// 1 is the range without a name.
Farm group()
{
    return Farm(
        QStringLiteral("farm"),
        {IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")),
                        DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.9")), QStringLiteral("Row A")),
         IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("10.0.1.1")),
                        DeviceIpAddress::fromAddress(QStringLiteral("10.0.1.9")))});
}

} // namespace

TEST(ValueTextsTest, PadsAndFormatsDatesDurationsAndRunTimes)
{
    EXPECT_EQ(value_texts::twoDigitValue(7), QStringLiteral("07"));
    for (const auto &[n, text] : {std::pair{7, "007"}, {10, "010"}, {45, "045"}, {450, "450"}})
        EXPECT_EQ(value_texts::threeDigitValue(n), QLatin1String(text));

    // Single digits in the hour, day and month show which parts are padded: the hour and day are
    // not, while minutes, the month in figures and the milliseconds are.
    const QDateTime morning(QDate(2025, 3, 1), QTime(9, 5, 7, 42), Qt::UTC);
    EXPECT_EQ(value_texts::toLocalizedString(morning, AppDateFormat::timeShort), QStringLiteral("9:05"));
    EXPECT_EQ(value_texts::toLocalizedString(morning, AppDateFormat::time), QStringLiteral("9:05:07.042"));
    EXPECT_EQ(value_texts::toLocalizedString(morning, AppDateFormat::date), QStringLiteral("March 1, 2025"));
    EXPECT_EQ(value_texts::toLocalizedString(morning, AppDateFormat::dateSeparated),
              QStringLiteral("1.03.2025"));

    // 25 h 7 min is one day with 1 h 7 min left. Under a day the day part is dropped, but the hour
    // stays, as 0.
    EXPECT_EQ(value_texts::toLocalizedString(25h + 7min), QStringLiteral("1 d / 1:07"));
    EXPECT_EQ(value_texts::toLocalizedString(59min), QStringLiteral("0:59"));

    struct Ago {
        std::chrono::microseconds age;
        const char *text;
    };
    // The amount alone: a caller's own text says "ago", and the interval menu uses it as is.
    const Ago ages[] = {{std::chrono::days(365), "12 months"},
                        {std::chrono::days(366), "1 year"},
                        {std::chrono::days(29), "4 weeks"},
                        {std::chrono::days(1), "1 day"},
                        {2h + 59min, "2 hours"},
                        {45s, "45 seconds"}};
    // Amounts are cut down, not rounded: 2 h 59 min is 2 hours. A year begins only past 365 days,
    // and 29 days still count as weeks.
    for (const auto &c : ages)
        EXPECT_EQ(value_texts::toAgoShort(c.age), QLatin1String(c.text));
    EXPECT_EQ(value_texts::toAgoShort(3min, true), QStringLiteral("3 min"));

    // Short runs keep two decimals, longer ones are rounded to whole seconds: 90.9 s reads 91 s,
    // still without minutes. 125 s splits into 2 x 60 and 5.
    for (const auto &[ms, text] :
         {std::pair{8500, "8.50 s"}, {9400, "9 s"}, {90900, "91 s"}, {125000, "2 min 5 s"}})
        EXPECT_EQ(value_texts::taskDuration(TimedTask(ms)), QLatin1String(text)) << ms;
}

TEST(MinerTextsTest, ShowsFieldsAsTheListNamesThem)
{
    const Farm farm = group();
    // The last argument is the index of the address range, the same value that is changed through
    // miner.range below.
    MinerFields miner(FirmwareVendorEnum::bitmain, DeviceIpAddress::fromAddress(QStringLiteral("10.0.1.2")),
                      1);
    miner.model = QStringLiteral("Antminer S19#Stock#Hydro");
    miner.uptime = 25h + 7min;
    miner.devFeeOnline = false;
    miner.hotelFee = MinerHotelFee{};
    // The build time carries an offset of 3600 s, so 23:30 there is 22:30 in UTC, which is the
    // time the text shows.
    miner.firmware =
        FirmwareDto{.created = QDateTime(QDate(2024, 2, 28), QTime(23, 30), Qt::OffsetFromUTC, 3600)};

    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::model), QStringLiteral("Antminer S19 (Stock, Hydro)"));
    // An unnamed range is called by its position counted from one, so index 1 reads Range 2.
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::range), QStringLiteral("Range 2"));
    miner.range = 0;
    // The address still lies in the second range, so the text follows the index and not the
    // address.
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::range), QStringLiteral("Row A"));
    // Past the two ranges of the farm; the text falls back to dashes.
    miner.range = 5;
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::range), QStringLiteral("--"));
    // Nothing above sets the lock state, so this is the text of a miner left at its defaults.
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::lockState), QStringLiteral("Locked"));
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::defFeeOnline), QStringLiteral("Unavailable"));
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::uptime), QStringLiteral("1 d / 1:07"));
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::hotelFeeEnabled), QStringLiteral("Enabled"));
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::firmwareBuildDate), QStringLiteral("28.02.2024 22:30"));
    EXPECT_EQ(miner_texts::fieldText(miner, farm, F::serial), QStringLiteral("--"));

    const auto theme = UiTheme::dark(1.0);
    EXPECT_EQ(miner_texts::stateOverrideBackground(MinerStateEnum::stopped, *theme), QColor(0xFF252A31));
    // An empty result means that the state has no background of its own.
    EXPECT_EQ(miner_texts::stateOverrideBackground(MinerStateEnum::mining, *theme), std::nullopt);
    EXPECT_TRUE(miner_texts::isGroupingAvailable(F::poolAccount));
    EXPECT_FALSE(miner_texts::isGroupingAvailable(F::ip));
}

TEST(MinerTextsTest, DescribesEachKindOfListFilter)
{
    using R = miner_texts::MinerFilterRepresentation;
    const Farm farm = group();
    // A null list is replaced by the farm, so this helper can't describe a filter without one; the
    // last check calls the function directly for that.
    const auto chip = [&farm](MinerFilter filter, const Farm *list = nullptr) {
        return miner_texts::filterRepresentation(filter, list ? list : &farm);
    };
    const auto listIcon = lineIcon(0xE95A);
    // The blanks around the sign belong to the expected text, and a single value carries no icon.
    EXPECT_EQ(chip(MinerFilterNumeric{F::power, MinerFilterComparisonTypeEnum::notEquals, 3250}),
              (R{QStringLiteral("Power consumption"), QStringLiteral(" ≠ "), QStringLiteral("3250"), {}}));
    // The last argument false turns the condition round, so true reads as Unlocked.
    EXPECT_EQ(chip(MinerFilterBool{F::lockState, true, false}).value, QStringLiteral("Unlocked"));
    EXPECT_EQ(chip(MinerFilterBool{F::defFeeOnline, std::nullopt, true}).value, QStringLiteral("--"));
    EXPECT_EQ(chip(MinerFilterBool{F::hasPics, false, true}).value, QStringLiteral("No"));
    // The chip leaves out what follows the # in the model, which the field text shows in brackets.
    EXPECT_EQ(chip(MinerFilterString{F::model, {QStringLiteral("Antminer S19#Stock")}, true}),
              (R{QStringLiteral("Model"), QStringLiteral(" is "), QStringLiteral("Antminer S19"), {}}));
    // Several values are counted instead of listed, and the list icon is added.
    EXPECT_EQ(
        chip(MinerFilterString{
            F::model, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, false}),
        (R{QStringLiteral("Model"), QStringLiteral(" is none of "), QStringLiteral("3 selected"), listIcon}));
    EXPECT_EQ(chip(MinerFilterRange{F::range, {1}, true}).value, QStringLiteral("Range 2"));
    EXPECT_EQ(chip(MinerFilterRange{F::range, {7}, true}).value, QStringLiteral("--"));
    // Without a farm the range can't be named, so even a single index is shown as a count.
    EXPECT_EQ(miner_texts::filterRepresentation(MinerFilterRange{F::range, {0}, true}, nullptr).value,
              QStringLiteral("1 selected"));
}

TEST(ValidatorsTest, CheckTextsInputByInput)
{
    using namespace validators;
    // A validator returns an empty optional for a valid text and the message otherwise.
    const auto ok = std::optional<QString>();
    const auto max24 = [](const QString &text) { return intValidator(text, 24, 1); };
    // An empty text passes the number checks; only notEmptyValidator insists on input.
    EXPECT_EQ(max24(QString()), ok);
    EXPECT_EQ(max24(QStringLiteral("abc")), QStringLiteral("Enter a whole number"));
    EXPECT_EQ(max24(QStringLiteral("25")), QStringLiteral("The value must not exceed 24"));
    EXPECT_EQ(max24(QStringLiteral("0")), QStringLiteral("The value must be at least 1"));
    // Hexadecimal is accepted: 0x1F is 31, exactly the maximum given here. Blanks around the
    // number are ignored.
    for (const char *valid : {"1", "24", " 7 ", "0x1F"})
        EXPECT_EQ(intValidator(QLatin1String(valid), 31, 1), ok) << valid;
    EXPECT_EQ(intValidator(QStringLiteral("-123456789")), ok);

    EXPECT_EQ(doubleValidator(QStringLiteral("29.99"), 30),
              QStringLiteral("The value must be at least 30.00"));
    EXPECT_EQ(doubleValidator(QStringLiteral("30"), 30), ok);
    EXPECT_EQ(doubleValidator(QStringLiteral("1e3"), 30), ok);
    EXPECT_EQ(doubleValidator(QStringLiteral("0.05"), 0.1),
              QStringLiteral("The value must be at least 0.10"));
    // Too large for a double, so it is reported as over the largest double and not as a text that
    // isn't a number.
    EXPECT_EQ(doubleValidator(QStringLiteral("1e400"), 0),
              QStringLiteral("The value must not exceed 1.7976931348623157e+308"));
    EXPECT_EQ(doubleValidator(QStringLiteral("x1"), 0), QStringLiteral("Enter a number"));

    for (const char *valid : {"", "12", "12.5", "-3"})
        EXPECT_EQ(numValidator(QLatin1String(valid)), ok) << valid;
    EXPECT_EQ(numValidator(QStringLiteral("12a")), QStringLiteral("Enter a number"));

    // A blank counts as content, as the text isn't trimmed.
    EXPECT_EQ(notEmptyValidator(QStringLiteral(" ")), ok);
    EXPECT_EQ(notEmptyValidator(QString()), QStringLiteral("This field is required"));
    // Upper and lower case are ignored here, but a trailing blank makes a different name, as the
    // next check shows.
    EXPECT_EQ(notInListValidator(QStringLiteral("farm a"), {QStringLiteral("Farm A")}),
              QStringLiteral("This name is already taken"));
    EXPECT_EQ(notInListValidator(QStringLiteral("Farm A "), {QStringLiteral("Farm A")}), ok);
    // Case does matter in this comparison. The third argument goes into the message as it is,
    // quotes included.
    EXPECT_EQ(
        matchTargetValidator(QStringLiteral("Secret"), QStringLiteral("secret"), QStringLiteral("\"New\"")),
        QStringLiteral("Must match \"New\""));
}
