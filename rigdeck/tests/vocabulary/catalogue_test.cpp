/*
 * Pins down the vocabulary of the device list: how tasks map to catalogue members, which devices
 * are offered which task, and how overview tiles, columns and themes read. The small helper makes
 * a miner from a vendor, a platform and an install type, and the support checks and tile checks
 * start from it. Expected values are written out in tables, except in the family test, which
 * derives them from the handler tables of the repositories and compares them with the catalogue's
 * answer. A change to the catalogue, to a handler table or to a threshold therefore has to be
 * matched here.
 */
#include "app_dto/appearance_theme_enum.h"
#include "app_dto/task/task_type_enum.h"
#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "app_extensions/miner_texts.h"
#include "engine_scope.h"
#include "models/settings/app_settings.h"
#include "models/tasks/base/multi_task.h"
#include "models/tasks/implementations/add_api_key_task.h"
#include "models/tasks/implementations/change_pools_task.h"
#include "models/tasks/implementations/conditional_reboot_restart_task.h"
#include "models/tasks/implementations/install_firmware_task.h"
#include "models/tasks/implementations/remove_api_key_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "repository/base/repository.h"
#include "repository/device_families.h"

#include <gmock/gmock.h>
#include <set>

namespace {

using T = TaskTypeEnum;
using V = FirmwareVendorEnum;

// Firmware details are attached only when an install type is passed, so a call with the vendor
// alone gives a miner whose platform and firmware are both unset.
MinerFields device(FirmwareVendorEnum vendor, std::optional<QString> platform = {},
                   std::optional<QString> installType = {})
{
    MinerFields miner(vendor, DeviceIpAddress::fromAddress(QStringLiteral("10.0.0.1")), 0);
    miner.platform = std::move(platform);
    if (installType)
        miner.firmware = FirmwareDto{.installType = installType};
    return miner;
}

} // namespace

TEST(TaskCatalogueTest, NamesEachEngineTaskByItsExactClassAndAChainByItsFirstStep)
{
    // Declared first so that it is destroyed last, after the tasks made below.
    testing_support::EngineScope engine;
    auto removal = std::make_shared<RemoveFirmwareTask>(MinersTask::Miners{});
    // Built from the farm and iterations of the first step, so both steps of the chain work on the
    // same target.
    auto conditional = std::make_shared<ConditionalRebootRestartTask>(removal->farm(), removal->iterations());
    const auto chain = std::make_shared<MultiTask>(std::vector<std::shared_ptr<Task>>{removal, conditional});
    // A chain whose single step is itself a chain, which gives two levels to look through.
    const MultiTask nested({chain});

    // The first step decides: removal comes before the conditional restart, so the chain counts as
    // a firmware removal.
    EXPECT_EQ(task_type::fromTask(*chain), T::removeFirmware);
    EXPECT_EQ(task_type::fromTask(nested), T::multi); // one chain stands for its first step, no deeper
    EXPECT_EQ(task_type::trTask(nested), task_type::trName(T::removeFirmware)); // the name looks through all
    // Empty lists of miners and pool changes are enough, as the name comes from the kind of task
    // and not from its content.
    EXPECT_EQ(task_type::trTask(*std::make_shared<ChangePoolsTask>(MinersTask::Miners{},
                                                                   std::vector<std::optional<PoolChange>>{})),
              QStringLiteral("Change pools"));

    // Two classes share one member, so a member can't be turned back into a single class.
    EXPECT_EQ(task_type::fromTaskType(typeid(AddApiKeyTask)), T::configureApiKey);
    EXPECT_EQ(task_type::fromTaskType(typeid(RemoveApiKeyTask)), T::configureApiKey);
    EXPECT_EQ(task_type::fromTaskType(typeid(InstallFirmwareMockTask)), T::installFirmware);
    // The lookup goes by the exact type. A base class has no member of its own and gives an empty
    // result, which callers have to handle.
    EXPECT_EQ(task_type::fromTaskType(typeid(VoidResultMinersTask)), std::nullopt);
}

TEST(TaskCatalogueTest, ListsItsMembersInOrderWithTheirCategoriesAndColours)
{
    // Position and numeric value must agree, so a member moved or left out in the middle of the
    // list fails here.
    for (std::size_t i = 0; i < task_type::all().size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(task_type::all()[i]), i);
    // The loop above would still pass with members missing at the end of the list; the fixed count
    // catches that.
    EXPECT_EQ(task_type::all().size(), 26u);
    // ElementsAre compares the order as well as the content, so moving an entry fails just as
    // removing one does.
    EXPECT_THAT(task_type::minersListTaskTypes(),
                testing::ElementsAre(T::changePools, T::resetAutotuneProfiles, T::diagnosticReport,
                                     T::findMiner, T::installFirmware, T::updateFirmware,
                                     T::restoreCvFirmware, T::resetFirmware, T::removeFirmware, T::pause,
                                     T::resume, T::restart, T::reboot, T::changePassword,
                                     T::configureApiKey));
    EXPECT_EQ(task_category::minersListMenuTaskCategories().size(), 5u);
    // The text is the enum's name, a point and the member's name, not a translated label.
    EXPECT_EQ(task_category::text(TaskCategoryEnum::powerActions),
              QStringLiteral("TaskCategoryEnum.powerActions"));
    // A task that is absent from the miners' list above still has a category.
    EXPECT_EQ(task_type::category(T::switchPool), TaskCategoryEnum::cli);

    std::vector<TaskTypeEnum> danger, warning;
    // Both colours are asked for separately, so a task that claimed both would turn up in both
    // lists. The lists fill in catalogue order, which the expectations below rely on.
    for (const auto type : task_type::all()) {
        if (task_type::useDangerColor(type))
            danger.push_back(type);
        if (task_type::useWarningColor(type))
            warning.push_back(type);
    }
    EXPECT_THAT(danger, testing::ElementsAre(T::resetAutotuneProfiles, T::resetFirmware, T::removeFirmware,
                                             T::reboot));
    EXPECT_THAT(warning, testing::ElementsAre(T::restoreCvFirmware, T::restart));

    // The description is optional: reboot has none, yet it still has an action label.
    EXPECT_TRUE(task_type::trActionDescription(T::removeFirmware).has_value());
    EXPECT_EQ(task_type::trActionDescription(T::reboot), std::nullopt);
    EXPECT_EQ(task_type::trAction(T::reboot), QStringLiteral("Reboot"));
}

TEST(TaskCatalogueTest, OffersATaskOnlyToTheDevicesItsRulesAccept)
{
    struct Case {
        TaskTypeEnum type;
        MinerFields miner;
        bool supported;
    };
    // Rows for the same task differ in few inputs, so a failure points at one rule. For kelvo the
    // install type decides on removal: sd is refused, nand accepted. Restoring the cv firmware
    // fails as soon as either the vendor or the platform is a different one.
    const Case cases[] = {
        {T::removeFirmware, device(V::kelvo, {}, QStringLiteral("sd")), false},
        {T::removeFirmware, device(V::kelvo, {}, QStringLiteral("nand")), true},
        {T::removeFirmware, device(V::luxor), true}, // no firmware details
        {T::removeFirmware, device(V::bitmain), false},
        {T::restoreCvFirmware, device(V::bitmain, QStringLiteral("cv")), true},
        {T::restoreCvFirmware, device(V::bitmain, QStringLiteral("zynq")), false},
        {T::restoreCvFirmware, device(V::kelvo, QStringLiteral("cv")), false},
        {T::restart, device(V::auradine), true},
        {T::restart, device(V::microBt), false},
        {T::findMiner, device(V::microBt), false},
        {T::reboot, device(V::canaan), true},
        {T::unlock, device(V::unknown), true},
    };
    // The message names the task and the vendor but not the platform or install type; the two
    // kelvo removal rows are told apart by the expected value.
    for (const auto &c : cases)
        EXPECT_EQ(task_type::isMinerSupported(c.type, c.miner), c.supported)
            << task_type::name(c.type) << " on " << enumName(c.miner.type());
}

// Which families run a task is said once, by the repositories' handler tables: the menus offer a
// family's devices what its repository handles, and the exceptions are the rows below.
TEST(TaskCatalogueTest, OffersEachFamilyWhatItsRepositoryHandles)
{
    testing_support::EngineScope engine;
    // Offered to every device: the row menu shows them only where the device's own tasks say so.
    const std::set<TaskTypeEnum> everyFamily = {T::changePools, T::reboot, T::changePassword,
                                                T::configureApiKey};
    struct Exception {
        FirmwareVendorEnum family;
        TaskTypeEnum type;
        const char *why;
    };
    // A row can only take away an offer that the handler table would give; it can't add one.
    const Exception handledNotOffered[] = {
        {V::microBt, T::restart,
         "handled so that a pool change, which asks for a restart, is followed by one; the devices are "
         "offered a reboot"},
    };
    const auto isException = [&](FirmwareVendorEnum family, TaskTypeEnum type) {
        return std::ranges::any_of(handledNotOffered,
                                   [&](const Exception &e) { return e.family == family && e.type == type; });
    };

    // Turns a family's handler table into catalogue members. A family without a repository gives
    // an empty set, handlers whose class has no member are skipped, and the set merges classes
    // that share a member, such as adding and removing an API key.
    const auto handledBy = [](FirmwareVendorEnum family) {
        std::set<TaskTypeEnum> handled;
        if (const Repository *repository = vendorRepository(family))
            for (const auto &[task, handler] : repository->handlers())
                if (const auto type = task_type::fromTaskType(task))
                    handled.insert(*type);
        return handled;
    };

    for (const DeviceFamily *family : deviceFamilies()) {
        const std::set<TaskTypeEnum> handled = handledBy(family->member);
        // A device that passes the members' own checks (a CVITEK board, firmware on its NAND).
        const MinerFields miner = device(family->member, QStringLiteral("cv"), QStringLiteral("nand"));
        // Only tasks of the miners' list are compared, so a handled task outside it, such as
        // unlock, is not looked at here.
        for (const TaskTypeEnum type : task_type::minersListTaskTypes()) {
            // For microBt and restart: not offered to every family, handled, but listed as an
            // exception, so false is expected. The first test wins, so an exception row for a task
            // in everyFamily would change nothing.
            const bool expected =
                everyFamily.contains(type) || (handled.contains(type) && !isException(family->member, type));
            EXPECT_EQ(task_type::isMinerSupported(type, miner), expected)
                << task_type::name(type) << " on " << enumName(family->member);
        }
    }
    // An exception whose task the family no longer handles is stale.
    for (const auto &e : handledNotOffered)
        EXPECT_TRUE(handledBy(e.family).contains(e.type)) << e.why;
}

TEST(ViewEnumsTest, OverviewTilesShowTheRateOrTemperatureAndItsColour)
{
    struct Case {
        std::optional<double> teraHashes;
        const char *text;
    };
    // Amounts are in TH/s. 12.7 is cut to 12, while 1.25 is rounded to 1.3. Below one the leading
    // zero goes, and smaller amounts move to a smaller unit: 0.001 TH/s is 1 GH/s and reads 1.00.
    const Case rates[] = {{std::nullopt, "X"}, {12.7, "12"},    {10, "10.0"},     {1.25, "1.3"},
                          {0.532, ".532"},     {0.001, "1.00"}, {0.0005, "..50"}, {0.0000005, "...50"}};
    for (const auto &c : rates) {
        MinerFields miner = device(V::kelvo);
        // Handed over in GH/s, so 12.7 arrives as 12700 and the tile has to find the fitting unit
        // itself. Without a rate the field stays unset and the tile reads X.
        if (c.teraHashes)
            miner.hashrate = Hashrate{*c.teraHashes * 1000, HrMeasureEnum::gHs};
        EXPECT_EQ(overviewTileText(MinerListOverviewModeEnum::hashrate, miner), QLatin1String(c.text))
            << c.teraHashes.value_or(-1);
    }
    // Solutions read in KSol/s: a Z11 of 140 KSol/s shows 140, not a row of points.
    const std::pair<Hashrate, const char *> solutions[] = {{{140, HrMeasureEnum::kSols}, "140"},
                                                           {{0.00014, HrMeasureEnum::gSols}, "140"},
                                                           {{2.5, HrMeasureEnum::kSols}, "2.5"}};
    // 0.00014 GSol/s times 1,000,000 is 140 KSol/s, so the first two rows must read the same
    // although their units differ.
    for (const auto &[rate, text] : solutions) {
        MinerFields miner = device(V::bitmain);
        miner.hashrate = rate;
        EXPECT_EQ(overviewTileText(MinerListOverviewModeEnum::hashrate, miner), QLatin1String(text))
            << rate.toString().toStdString();
    }

    // One miner is carried through the rest of the test, so each check also depends on what was
    // set before it.
    MinerFields miner = device(V::kelvo);
    EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::hashrate, miner), TagTypeEnum::info);
    miner.setMinerStatus(MinerStateEnum::mining);
    EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::hashrate, miner), TagTypeEnum::success);
    miner.setMinerStatus(MinerStateEnum::autoTuning);
    EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::hashrate, miner), TagTypeEnum::warning);
    miner.setMinerStatus(MinerStateEnum::failure);
    EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::hashrate, miner), TagTypeEnum::danger);
    miner.flags.setOffline(true); // whatever it reported last
    // The state is still failure, so info instead of danger shows that being offline takes
    // precedence.
    EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::hashrate, miner), TagTypeEnum::info);

    EXPECT_EQ(overviewTileText(MinerListOverviewModeEnum::temperature, miner), QStringLiteral("X"));
    // Values on both sides of each limit: the warning starts at exactly 70 and the danger at
    // exactly 90. Only the first entry needs std::pair, as the list's element type is deduced from
    // it.
    for (const auto &[max, tag] : {std::pair{69, TagTypeEnum::success},
                                   {70, TagTypeEnum::warning},
                                   {89, TagTypeEnum::warning},
                                   {90, TagTypeEnum::danger}}) {
        miner.chipTemp = TempRangeDto{.max = max, .min = 40};
        // The miner is still offline and in failure, so the temperature colour follows the reading
        // alone, unlike the hashrate colour.
        EXPECT_EQ(overviewTileTag(MinerListOverviewModeEnum::temperature, miner), tag) << max;
        // The minimum stays at 40 throughout; the tile shows the maximum.
        EXPECT_EQ(overviewTileText(MinerListOverviewModeEnum::temperature, miner), QString::number(max));
    }
}

TEST(ViewEnumsTest, SizesFollowTheThemesUnits)
{
    const auto theme = UiTheme::dark(1.0);
    EXPECT_EQ(overviewCellSize(MinerListOverviewSizeEnum::small, *theme), 13);
    EXPECT_EQ(overviewCellSize(MinerListOverviewSizeEnum::medium, *theme), 20);
    EXPECT_EQ(overviewCellSize(MinerListOverviewSizeEnum::large, *theme), 24);
    EXPECT_EQ(miner_texts::columnWidth(MinerFieldEnum::pool1url, *theme), 220);
    EXPECT_EQ(miner_texts::columnWidth(MinerFieldEnum::mac, *theme), 65);
    // Measured with a theme of scale 2.0, unlike the widths above.
    EXPECT_DOUBLE_EQ(miner_texts::columnWidth(MinerFieldEnum::boardTemp, *UiTheme::dark(2.0)), 172);
    EXPECT_EQ(enumText(MinerListViewTypeEnum::normal), QStringLiteral("MinerListViewTypeEnum.normal"));
    EXPECT_EQ(fieldsOfGroup(MinerFieldGroupEnum::hotelFee).front(), MinerFieldEnum::hotelFeeUrl);
}

TEST(AppearanceThemeTest, BuildsTheStoredThemeAndKeepsTheDarkOneForAnUnknownName)
{
    // The stored name is written with an underscore; the member's own spelling is rejected with an
    // exception on the next line.
    EXPECT_EQ(appearance_theme::fromThemeName(QStringLiteral("blue_night")), AppearanceThemeEnum::blueNight);
    EXPECT_THROW(appearance_theme::fromThemeName(QStringLiteral("blueNight")), std::invalid_argument);
    EXPECT_EQ(appearance_theme::fromTheme(*UiTheme::light(1.0)), AppearanceThemeEnum::light);

    AppSettings settings = AppSettings::defaults();
    settings.appearance = AppearanceSettings{.theme = QStringLiteral("light"), .scale = 1.05};
    const auto light = appearance_theme::themeOfSettings(settings);
    EXPECT_EQ(light->name(), QStringLiteral("light"));
    EXPECT_DOUBLE_EQ(light->size().scale(), 1.05);
    // A scale passed by the caller wins over the stored one, here 0.9 over 1.05.
    EXPECT_DOUBLE_EQ(appearance_theme::themeOfSettings(settings, 0.9)->size().scale(), 0.9);
    // Replaces the whole appearance, so the earlier 1.05 is not carried over.
    settings.appearance = AppearanceSettings{.theme = QStringLiteral("sepia")};
    // An unknown name doesn't throw on this path as it does in fromThemeName; the dark theme is
    // used instead.
    const auto fallback = appearance_theme::themeOfSettings(settings);
    EXPECT_EQ(fallback->name(), QStringLiteral("dark"));
    EXPECT_DOUBLE_EQ(fallback->size().scale(), 1.0);
}
