/*
 * Follows one AppController<int> through its two channels, a model stream that hands a new
 * listener the current model at once and a changed signal that waits for an update, until
 * dispose() silences the signal and freezes the model.
 */
#include "app_infrastructure/app_controller.h"

#include <gmock/gmock.h>

TEST(AppControllerTest, PublishesEveryModelUntilDisposed)
{
    AppController<int> controller(1);
    int notified = 0;
    QObject::connect(&controller, &AppChangeNotifier::changed, [&] { ++notified; });
    std::vector<int> models;
    const auto subscription = controller.modelSubject().listen([&](int model) { models.push_back(model); });
    EXPECT_EQ(notified, 0);                       // nothing at construction
    EXPECT_THAT(models, testing::ElementsAre(1)); // the first listener gets the current model

    controller.updateModel(1); // an equal model still publishes and notifies
    EXPECT_THAT(models, testing::ElementsAre(1, 1));
    EXPECT_EQ(notified, 1);

    controller.dispose();
    controller.updateModel(2);
    controller.notifyListeners();
    // The 2 passed after dispose() is not stored.
    EXPECT_EQ(controller.model(), 1);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(controller.toString(), QStringLiteral("Controller: 1"));
}
