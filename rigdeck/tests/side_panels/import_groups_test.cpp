// The import dialog over real files in a temporary folder and the groups screen's list.

#include "dto/ui_dialog_constants/ui_dialog_constants.h"
#include "groups_scope.h"
#include "infrastructure/localization/translator.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "screens/network_groups_screen/controllers/network_group_controller.h"
#include "screens/network_groups_screen/group_files.h"
#include "scripted_file_dialogs.h"
#include "services/file_picker/safe_file_picker.h"
#include "support/ui_focus_outline.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>
#include <sys/stat.h>

using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::waitUntil;

namespace {

QByteArray exportOf(const QList<Farm> &farms, bool list)
{
    if (!list)
        return QByteArray::fromStdString(farms.front().toJson().dump());
    Json array = Json::array();
    for (const Farm &farm : farms)
        array.push_back(farm.toJson());
    return QByteArray::fromStdString(array.dump());
}

TEST(ImportGroupsTest, ParseRules)
{
    GroupsScope scope;
    const Farm rack = farmOf(QStringLiteral("rack"), "10.0.0.1", "10.0.0.9");
    const Farm empty(QStringLiteral("empty"), {});
    const QByteArray ranges = "rigs: 10.0.0.1-10.0.0.50 and 10.0.1.1-10.0.1.20";
    struct Case {
        const char *name;
        QByteArray content;
        const char *fileName;
        QStringList groups;
        int firstRanges;
    };
    const Case cases[] = {
        {"one-group export", exportOf({rack}, false), "rack.json", {"rack"}, 1},
        {"list keeps a group without ranges",
         exportOf({rack, empty}, true),
         "list.json",
         {"rack", "empty"},
         1},
        {"object without ranges", exportOf({empty}, false), "empty.json", {}, 0},
        {"list with a bad element reads as text",
         R"([{"name": "x"}, "10.0.2.1-10.0.2.3"])",
         "odd.list.json",
         {"odd.list"},
         1},
        {"text", ranges, "rigs.txt", {"rigs"}, 2},
        {"text without extension", ranges, "rigs", {"rigs"}, 2},
        {"hidden name", ranges, ".hidden", {""}, 2},
        {"two dots", ranges, "farm.a.txt", {"farm.a"}, 2},
        {"no address", "hello world", "notes.txt", {}, 0},
        {"not UTF-8", "10.0.0.1-10.0.0.5 \xff\xfe", "bin.txt", {}, 0},
    };
    for (const Case &c : cases) {
        const QList<Farm> farms = group_files::parseFileContent(c.content, QString::fromLatin1(c.fileName));
        QStringList names;
        for (const Farm &farm : farms)
            names << farm.name();
        EXPECT_EQ(names, c.groups) << c.name;
        if (!farms.isEmpty()) {
            EXPECT_EQ(farms.front().ranges().size(), c.firstRanges) << c.name;
        }
    }
}

// A shown window of the app's size with a page to open the dialog over, and the stored dialog
// sizes the dialog takes its own from.
struct DialogWindow {
    DialogWindow()
    {
        UiDialogConstants::setCurrent(UiDialogConstants::readStored());
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 832);
        page->resize(window.size());
        window.show();
    }
    ~DialogWindow() { UiDialogConstants::setCurrent(nullptr); }

    QWidget window;
    QWidget *page = new QWidget(&window);
};

class ImportDialogTest : public testing::Test {
protected:
    ImportDialogTest()
    {
        GroupsScope::storeFarms({farmOf(QStringLiteral("A"), "198.18.9.1", "198.18.9.2", false),
                                 farmOf(QStringLiteral("B"), "198.18.9.3", "198.18.9.4", false),
                                 farmOf(QStringLiteral("C"), "198.18.9.5", "198.18.9.6", false)});
        list = scope.makeList();
    }
    QString file(const char *name, const QByteArray &content) const
    {
        const QString path = scope.tmp.filePath(QString::fromLatin1(name));
        GroupsScope::write(path, content);
        return path;
    }
    static bool allRead(const ImportGroupDialogController &dialog)
    {
        return std::ranges::all_of(dialog.model(), [](const auto &f) { return f->isRead(); });
    }
    QStringList listNames() const
    {
        QStringList names;
        for (const auto &group : list->model())
            names << group->model().name();
        return names;
    }

    GroupsScope scope;
    std::unique_ptr<NetworkGroupListController> list;
};

TEST_F(ImportDialogTest, RealFilesOfEveryKindShowWhatTheyHold)
{
    const QString fifo = scope.tmp.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QDir(scope.tmp.path()).mkpath(QStringLiteral("folder"));
    ImportGroupDialogController dialog(list.get());
    dialog.readFileContent({
        file("one.json", exportOf({farmOf(QStringLiteral("X"), "10.0.0.1", "10.0.0.9")}, false)),
        file("many.json", exportOf({farmOf(QStringLiteral("B"), "10.0.0.1", "10.0.0.9"),
                                    farmOf(QStringLiteral("C"), "10.0.1.1", "10.0.1.9")},
                                   true)),
        file("rigs.txt", "10.0.0.1-10.0.0.50\n10.0.1.1-10.0.1.20\n"),
        file("bin.txt", "10.0.0.1-10.0.0.5 \xc3\x28"),
        scope.tmp.filePath(QStringLiteral("folder")),
        fifo, // nobody writes to it: refused at once
        file("nested.json", QByteArray(40 * 1024, '[') + QByteArray(40 * 1024, ']')),
        scope.tmp.filePath(QStringLiteral("missing.json")),
    });
    ASSERT_TRUE(waitUntil([&] { return allRead(dialog); }));
    std::vector<qsizetype> counts;
    for (const auto &f : dialog.model())
        counts.push_back(f->model().size());
    EXPECT_EQ(counts, (std::vector<qsizetype>{1, 2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog.model()[2]->model().front().name(), QStringLiteral("rigs"));
    // The names a file replaces are looked up off the main thread, and follow the group list.
    const auto overriding = [&] { return dialog.model()[1]->overridingNames(); };
    EXPECT_TRUE(waitUntil([&] { return overriding() == QStringList{"B", "C"}; })) << overriding().join(',').toStdString();
    list->removeGroup(list->model()[1]->model());
    EXPECT_TRUE(waitUntil([&] { return overriding() == QStringList{"C"}; })) << overriding().join(',').toStdString();
}

TEST_F(ImportDialogTest, ImportHandsAllGroupsOverOnceInFileOrderUnlessReplacingIsDeclined)
{
    ImportGroupDialogController dialog(list.get());
    dialog.readFileContent(
        {file("first.txt", "10.0.0.1-10.0.0.3"),
         file("second.json", exportOf({farmOf(QStringLiteral("B"), "10.0.5.1", "10.0.5.2"),
                                       farmOf(QStringLiteral("Y"), "10.0.6.1", "10.0.6.2")},
                                      true))});
    ASSERT_TRUE(waitUntil([&] { return allRead(dialog); }));

    scope.environment->answers = {false};
    EXPECT_FALSE(testing_support::await(dialog.importGroups()));
    EXPECT_EQ(listNames(), (QStringList{"A", "B", "C"})) << "declined: nothing added";
    ASSERT_EQ(scope.environment->asked.size(), 1u);

    scope.environment->answers = {true};
    EXPECT_TRUE(testing_support::await(dialog.importGroups()));
    EXPECT_EQ(listNames(), (QStringList{"first", "B", "Y", "A", "C"}));
}

TEST_F(ImportDialogTest, DroppedAndPickedFilesGetCardsAndDeletingAsksFirst)
{
    auto dialogs = std::make_shared<testing_support::ScriptedFileDialogs>();
    SafeFilePicker::setDialogs(dialogs);
    QWidget window;
    new UiThemeProvider(&window, UiTheme::dark(1));
    const auto controller = std::make_shared<ImportGroupDialogController>(list.get());
    std::deque<std::optional<bool>> answers{false, true};
    auto *view = new ImportGroupsDialogView(
        controller,
        [&](ConfirmationRequest) -> QCoro::Task<std::optional<bool>> {
            const auto answer = answers.front();
            answers.pop_front();
            co_return answer;
        },
        &window);
    window.resize(520, 800);
    view->resize(520, 800);
    window.show();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file("rigs.txt", "10.0.0.1-10.0.0.50"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view->dropTarget(), &enter);
    EXPECT_TRUE(view->dropTarget()->dropSubject().value());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view->dropTarget(), &drop);
    EXPECT_FALSE(view->dropTarget()->dropSubject().value());

    dialogs->answer = file("other.bin", "nothing here");
    const QPointF inside(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(view->dropTarget(), &press);
    QApplication::sendEvent(view->dropTarget(), &release);
    // The keyboard reaches the zone, shows where it is and opens the picker with Space or Enter.
    ASSERT_TRUE(view->dropTarget()->focusPolicy() & Qt::TabFocus);
    view->dropTarget()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return view->dropTarget()->hasFocus(); }));
    auto *ring = view->findChild<UiFocusOutline *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(view->dropTarget()->geometry()));
    for (const auto &[key, name] :
         {std::pair{Qt::Key_Space, "space.txt"}, std::pair{Qt::Key_Return, "enter.txt"}}) {
        dialogs->answer = file(name, "10.0.9.1-10.0.9.2");
        QTest::keyClick(view->dropTarget(), key);
    }
    ASSERT_TRUE(waitUntil([&] { return allRead(*controller) && view->cards().size() == 4; }));
    EXPECT_EQ(view->cards()[0]->counterText(),
              i18n::plural(QStringLiteral("import_dialog.counters.ranges"), 1));
    EXPECT_EQ(view->cards()[1]->kindText(), i18n::tr(QStringLiteral("import_dialog.file_types.unsupported")));
    EXPECT_EQ(view->cards()[3]->file()->fileName(), QStringLiteral("enter.txt"));

    UiButton *remove = view->cards()[0]->findChild<UiButton *>(QStringLiteral("delete"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(view->cards().size(), 4u) << "declined";
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(view->cards().size(), 3u);
    EXPECT_EQ(view->cards()[0]->file()->fileName(), QStringLiteral("other.bin"));
    SafeFilePicker::setDialogs(nullptr);
}

TEST_F(ImportDialogTest, EveryOpeningOverTheSameFilesTakesTheHeightOfAllItHolds)
{
    DialogWindow host;
    QWidget &window = host.window;
    QWidget *page = host.page;
    const QStringList files{file("rigs.txt", "10.0.0.1-10.0.0.50"), file("other.bin", "nothing here")};
    std::vector<int> heights;
    for (int opening = 0; opening < 2; ++opening) {
        import_groups_dialog::show(page, files, list.get());
        UiDialogRoute *dialog = nullptr;
        ImportGroupsDialogView *view = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dialog = window.findChild<UiDialogRoute *>();
            view = window.findChild<ImportGroupsDialogView *>();
            return dialog && view && view->cards().size() == 2 &&
                   std::ranges::all_of(view->cards(), [](auto *card) { return card->file()->isRead(); }) &&
                   dialog->transitionValue() == 1.0;
        }));
        testing_support::spin(std::chrono::milliseconds(50));
        auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("import-scroll"));
        ASSERT_NE(scroll, nullptr);
        // All of it shows, without a scroll bar, at every opening.
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << opening;
        EXPECT_EQ(scroll->height(), view->heightForWidth(scroll->width())) << opening;
        // The wheel scrolls them; Tab goes to what they hold, as they would show no focus of their own.
        for (const QAbstractScrollArea *area : dialog->findChildren<QAbstractScrollArea *>())
            EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus) << area->objectName().toStdString();
        heights.push_back(dialog->wrapper()->height());
        dialog->close({});
        waitUntil([&] { return window.findChildren<UiDialogRoute *>().isEmpty(); });
    }
    EXPECT_EQ(heights.front(), heights.back());
}

TEST_F(ImportDialogTest, TheDialogOverAWindowShowsTheCardsOfTheFilesItOpensWith)
{
    DialogWindow host;
    QWidget &window = host.window;
    QWidget *page = host.page;
    import_groups_dialog::show(page, {file("rigs.txt", "10.0.0.1-10.0.0.50")}, list.get());
    // The box comes in at the size it then keeps: its footer does not move once it is in.
    UiDialogRoute *dialog = window.findChild<UiDialogRoute *>();
    ASSERT_TRUE(dialog);
    const int height = dialog->wrapper()->height();
    ImportGroupsDialogView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.findChild<ImportGroupsDialogView *>();
        return view && view->cards().size() == 1 && view->cards().front()->file()->isRead() &&
               dialog->transitionValue() == 1.0;
    }));
    EXPECT_EQ(view->cards().front()->counterText(),
              i18n::plural(QStringLiteral("import_dialog.counters.ranges"), 1));
    QApplication::processEvents();
    EXPECT_EQ(dialog->wrapper()->height(), height);
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        route->close({});
    waitUntil([&] { return window.findChildren<UiDialogRoute *>().isEmpty(); });
}

} // namespace
