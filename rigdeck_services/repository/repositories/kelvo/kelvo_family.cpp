#include "repository/repositories/kelvo/kelvo_family.h"

#include "device_api/device_apis/kelvo/kelvo_api_session.h"
#include "extensions/semantic_version.h"
#include "models/miner/miner_fields.h"
#include "repository/repositories/kelvo/kelvo_repository.h"

namespace {

constexpr UnlockTypeEnum unlockTypes[] = {UnlockTypeEnum::password, UnlockTypeEnum::apiKey};

// The page opens logged in with the session's token, from the firmware that reads it from the
// link on; an API key never goes into a link.
QUrl webPage(const MinerFields &miner, const ApiSession &session)
{
    const auto *kelvo = dynamic_cast<const KelvoApiSession *>(&session);
    if (!kelvo || !kelvo->token())
        return plainWebPage(miner, session);
    static const SemanticVersion tokenLinks = *SemanticVersion::parse(QStringLiteral("1.2.6-alpha4"));
    const QString text =
        miner.firmware && miner.firmware->version ? *miner.firmware->version : QStringLiteral("0.0.0");
    const auto version = SemanticVersion::parse(text);
    // A firmware whose version cannot be read opens the page that always works.
    if (!version || *version < tokenLinks)
        return plainWebPage(miner, session);
    return QUrl(QStringLiteral("http://%1/?token=%2").arg(miner.ip().toString(), *kelvo->token()));
}

// The channel is the version's suffix: none or "stable" is a release, "rc" a candidate, any
// other a development build.
FirmwareBadge firmwareBadge(const MinerFields &miner)
{
    if (!miner.firmware || !miner.firmware->version)
        return FirmwareBadge::neutral;
    const QStringList parts = miner.firmware->version->split(QLatin1Char('-'));
    if (parts.size() < 2 || parts[1].contains(QStringLiteral("stable"), Qt::CaseInsensitive))
        return FirmwareBadge::stable;
    if (parts[1].contains(QStringLiteral("rc"), Qt::CaseInsensitive))
        return FirmwareBadge::candidate;
    return FirmwareBadge::development;
}

} // namespace

constinit const DeviceFamily kelvoDeviceFamily{
    .member = FirmwareVendorEnum::kelvo,
    .cliKey = "kelvo",
    .emulatorKey = "kelvo",
    .probe = {.page = [](const ProbePage &page) { return page.has("PelmoraOS"); }},
    .unlockTypes = unlockTypes,
    .repository = &kelvoRepository,
    .webPage = webPage,
    .firmwareBadge = firmwareBadge,
    .detailedRecords = true,
    .updateArchive = FirmwareUpdateArchive::namedArchive,
};
