#pragma once

// What the firmware dialogs' tests start from: device records of a vendor whose firmware may
// carry a build date, and the dialog state of a fresh start.

#include "../commands/commands_scope.h"
#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"

#include <gtest/gtest.h>

namespace testing_support {

class FirmwareDevicesTest : public testing::Test {
protected:
    void SetUp() override { UiDialogConstants::setCurrent(std::make_unique<UiDialogConstants>()); }

    std::shared_ptr<Miner> device(FirmwareVendorEnum vendor, const char *address,
                                  std::optional<QDate> built = std::nullopt)
    {
        auto miner = deviceOf(scope.engine->settingsService, vendor, address);
        if (built)
            miner->firmware = FirmwareDto{.created = QDateTime(*built, QTime(0, 0))};
        return miner;
    }

    MinersListScope scope;
};

} // namespace testing_support
