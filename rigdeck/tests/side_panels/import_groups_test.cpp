// The import dialog over real files in a temporary folder and the groups screen's list.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "groups_scope.h"
#include "screens/common/controllers/group_files.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"
#include "scripted_file_dialogs.h"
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
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::farmOf;
using testing_support::GroupsScope;
using testing_support::waitUntil;

namespace {

// A one-group export is a bare JSON object and a list export is an array, even for a single farm.
// Without the list flag only the first farm is written, so the farms must not be empty.
QByteArray exportOf(const QList<Farm> &farms, bool list)
{
    if (!list)
        return QByteArray::fromStdString(farms.front().toJson().dump());
    Json array = Json::array();
    for (const Farm &farm : farms)
        array.push_back(farm.toJson());
    return QByteArray::fromStdString(array.dump());
}

// "line 2 10.0.0.9-1 validation.farm.ip_range_reverse" or "group 2 B range 1 <reason>".
QStringList unreadableOf(const group_files::FileContent &content)
{
    QStringList texts;
    // A part with a line number above 0 came from plain text; the others are placed by group and
    // range. A group whose name could not be read has an empty text, which leaves two spaces in a
    // row, as in "group 2  range 0".
    for (const auto &part : content.unreadable)
        texts << (part.line > 0 ? QStringLiteral("line %1 %2 %3").arg(part.line).arg(part.text, part.reason)
                                : QStringLiteral("group %1 %2 range %3 %4")
                                      .arg(part.group)
                                      .arg(part.text)
                                      .arg(part.range)
                                      .arg(part.reason));
    return texts;
}

// A stored export of `farms` whose range `range` of group `group` (0-based) holds a reversed range.
QByteArray exportWithReversedRange(const QList<Farm> &farms, size_t group, size_t range)
{
    // The damage is done in the JSON, by swapping the whole start and end values, so everything
    // else in the export stays as it was stored. The indexes count from 0 while reports count from
    // 1: group 1, range 0 is reported as "group 2 ... range 1".
    Json array = Json::parse(exportOf(farms, true).toStdString());
    Json &stored = array[group]["ranges"][range];
    std::swap(stored["start"], stored["end"]);
    return QByteArray::fromStdString(array.dump());
}

TEST(ImportGroupsTest, ParseRules)
{
    GroupsScope scope;
    const Farm rack = farmOf(QStringLiteral("rack"), "10.0.0.1", "10.0.0.9");
    const Farm shelf = farmOf(QStringLiteral("shelf"), "10.0.1.1", "10.0.1.9");
    // A farm without ranges is kept when it stands in a list but yields no group when it is the
    // only object of a file; two cases below pin that difference.
    const Farm empty(QStringLiteral("empty"), {});
    const QByteArray ranges = "rigs: 10.0.0.1-10.0.0.50 and 10.0.1.1-10.0.1.20";
    // An address whose stored number says another than its text: the text is what is shown, so it
    // is what is read.
    QByteArray mismatched = exportOf({rack}, false);
    mismatched.replace("167772161", "134744072"); // 10.0.0.1's code made 8.8.8.8's
    struct Case {
        const char *name;
        QByteArray content;
        const char *fileName;
        QStringList groups;
        // Compared only when at least one group is expected to come out, so cases without groups
        // leave it at 0.
        int firstRanges;
        QStringList unreadable = {};
    };
    // A text file gives one group named after the file, cut at the last dot: "farm.a.txt" becomes
    // "farm.a" and ".hidden" becomes an empty name. JSON that is not a list of objects is searched
    // as text, so the bad element's range makes one group called "odd.list". The one-group damaged
    // export is made by stripping the outer brackets from a list of one, which is why it uses
    // mid(1) and chopped(1).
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
        // What reads as no range is named with its line, never read as another range.
        {"network masks",
         "127.142.6.0/24\n10.0.0.1-5\n1.2.3.4/33\n",
         "masks.txt",
         {"masks"},
         1,
         {"line 1 127.142.6.0/24 validation.farm.unknown_notation",
          "line 3 1.2.3.4/33 validation.farm.unknown_notation"}},
        {"words that are no range",
         "10.0.0.1-5\n127.0.0.1abc\nrack 10.0.0.1 - 10.0.0.9\n127.0.0.1:0 [::ffff:127.0.0.1]:80\n",
         "words.txt",
         {"words"},
         1,
         {"line 2 127.0.0.1abc validation.farm.unknown_notation",
          "line 3 10.0.0.1 - 10.0.0.9 validation.farm.range_with_spaces",
          "line 4 127.0.0.1:0 validation.farm.invalid_port",
          "line 4 [::ffff:127.0.0.1]:80 validation.farm.unknown_notation"}},
        {"a reversed range",
         "10.0.0.9-1\n",
         "reversed.txt",
         {},
         0,
         {"line 1 10.0.0.9-1 validation.farm.ip_range_reverse"}},
        // An export with a damaged range keeps its other groups and names the damage; its stored
        // addresses are never read as a text of single addresses.
        {"an export with one damaged range",
         exportWithReversedRange({rack, shelf}, 1, 0),
         "groups.json",
         {"rack"},
         1,
         {"group 2 shelf range 1 validation.farm.ip_range_reverse"}},
        {"a one-group export with a damaged range",
         exportWithReversedRange({rack}, 0, 0).mid(1).chopped(1),
         "rack.json",
         {},
         0,
         {"group 1 rack range 1 validation.farm.ip_range_reverse"}},
        {"a group of the wrong kind",
         R"([{"name": "rack", "ranges": 5}, {"name": 7, "ranges": []}])",
         "kinds.json",
         {},
         0,
         {"group 1 rack range 0 import_dialog.not_read.damaged",
          "group 2  range 0 import_dialog.not_read.damaged"}},
        {"a stored code that differs from the text", mismatched, "rack.json", {"rack"}, 1},
    };
    for (const Case &c : cases) {
        const auto content = group_files::parseFileContent(c.content, QString::fromLatin1(c.fileName));
        QStringList names;
        for (const Farm &farm : content.groups)
            names << farm.name();
        EXPECT_EQ(names, c.groups) << c.name;
        // front() needs a non-empty list; the name comparison above has already reported a group
        // that is missing.
        if (!content.groups.isEmpty()) {
            EXPECT_EQ(content.groups.front().ranges().size(), c.firstRanges) << c.name;
        }
        EXPECT_EQ(unreadableOf(content), c.unreadable) << c.name;
        // The count and the list agree here because each case has just a few unreadable parts.
        // They are separate values since the list is capped for long files, where the count still
        // covers every part.
        EXPECT_EQ(content.unreadableCount, c.unreadable.size()) << c.name;
    }
    const auto mismatchedGroup =
        group_files::parseFileContent(mismatched, QStringLiteral("rack.json")).groups;
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(mismatchedGroup.size(), 1);
    EXPECT_EQ(mismatchedGroup.front().addressAt(0).address().hostText(), QStringLiteral("10.0.0.1"));
}

// A shown window of the app's size with a page to open the dialog over, and the stored dialog
// sizes the dialog takes its own from.
struct DialogWindow {
    DialogWindow()
    {
        // The dialog takes its size from these shared constants, so they are put in place before a
        // test opens it.
        UiDialogConstants::setCurrent(UiDialogConstants::readStored());
        new UiThemeProvider(&window, UiTheme::dark(1));
        window.resize(1280, 832);
        page->resize(window.size());
        window.show();
    }
    // The constants are set through a static call and would otherwise outlive this window and
    // reach later tests.
    ~DialogWindow() { UiDialogConstants::setCurrent(nullptr); }

    // Must stay declared before page: members are initialised in this order, and page is created
    // as a child of window. As its parent, window also deletes page.
    QWidget window;
    QWidget *page = new QWidget(&window);
};

// Gives each test a temporary folder and a group list that starts as A, B, C. The import
// controllers get a plain pointer to that list, so the fixture keeps it alive until the test body
// and everything local to it are gone.
class ImportDialogTest : public testing::Test {
protected:
    ImportDialogTest()
    {
        // Stored before the list is made, so that the list starts with these three groups. Tests
        // import files that also contain a B or a C to bring about a replacement.
        GroupsScope::storeFarms({farmOf(QStringLiteral("A"), "198.18.9.1", "198.18.9.2", false),
                                 farmOf(QStringLiteral("B"), "198.18.9.3", "198.18.9.4", false),
                                 farmOf(QStringLiteral("C"), "198.18.9.5", "198.18.9.6", false)});
        list = scope.makeList();
    }
    // The name matters beyond the path: for a text file it becomes the group's name, so "rigs.txt"
    // imports as "rigs".
    QString file(const char *name, const QByteArray &content) const
    {
        const QString path = scope.tmp.filePath(QString::fromLatin1(name));
        GroupsScope::write(path, content);
        return path;
    }
    // True for a controller without files as well, so it says something only after the files have
    // been handed over. readFileContent adds its entries at once and reads them later, which makes
    // waiting on this straight after the call sound.
    static bool allRead(const ImportGroupDialogController &dialog)
    {
        return std::ranges::all_of(dialog.model(), [](const auto &f) { return f->isRead(); });
    }
    // Names come in the list's own order, so comparisons check where imported groups land as well
    // as which ones exist.
    QStringList listNames() const
    {
        QStringList names;
        for (const auto &group : list->model())
            names << group->model().name();
        return names;
    }

    // Declared before list so that it is destroyed after it.
    GroupsScope scope;
    std::unique_ptr<NetworkGroupListController> list;
};

TEST_F(ImportDialogTest, RealFilesOfEveryKindShowWhatTheyHold)
{
    // A named pipe that no process has open for writing. An ordinary blocking open would wait for
    // a writer without end, so reaching the end of this test shows that the reader does not do
    // that.
    const QString fifo = scope.tmp.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QDir(scope.tmp.path()).mkpath(QStringLiteral("folder"));
    ImportGroupDialogController dialog(list.get());
    // Results are checked by position, so the order of this list matters. Besides broken text, a
    // folder and a missing path, it holds 40960 nested brackets, which must end as a file without
    // groups and not exhaust the stack.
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
    // Counts groups, not ranges: "rigs.txt" holds two ranges but gives 1, and "many.json" gives 2
    // for its two farms. The five unreadable entries stay in the model with 0 instead of
    // disappearing.
    EXPECT_EQ(counts, (std::vector<qsizetype>{1, 2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog.model()[2]->model().front().name(), QStringLiteral("rigs"));
    // The names a file replaces are looked up off the main thread, and follow the group list.
    const auto overriding = [&] { return dialog.model()[1]->overridingNames(); };
    // Polled because the answer arrives later. B and C are in both the file and the group list at
    // this point.
    EXPECT_TRUE(waitUntil([&] {
        return overriding() == QStringList{"B", "C"};
    })) << overriding().join(',').toStdString();
    // Index 1 is B. Once it has left the list there is nothing of that name to replace, so only C
    // remains, without the file being read again.
    list->removeGroup(list->model()[1]->model());
    EXPECT_TRUE(waitUntil([&] { return overriding() == QStringList{"C"}; }))
        << overriding().join(',').toStdString();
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

    // Of the three incoming groups only B exists already, and that is what raises the question.
    // One question covers the whole import, and declining it also holds back "first" and "Y",
    // which replace nothing.
    scope.environment->answers = {false};
    EXPECT_FALSE(testing_support::await(dialog.importGroups()));
    EXPECT_EQ(listNames(), (QStringList{"A", "B", "C"})) << "declined: nothing added";
    ASSERT_EQ(scope.environment->asked.size(), 1u);

    // The same controller can import again after a refusal.
    scope.environment->answers = {true};
    EXPECT_TRUE(testing_support::await(dialog.importGroups()));
    // Imported groups go to the front in file order, and the old B is gone rather than doubled; A
    // and C follow in their former order.
    EXPECT_EQ(listNames(), (QStringList{"first", "B", "Y", "A", "C"}));
}

TEST_F(ImportDialogTest, DroppedAndPickedFilesGetCardsAndDeletingAsksFirst)
{
    auto dialogs = std::make_shared<testing_support::ScriptedFileDialogs>();
    // The picker's dialogs are set through a static call, so the scripted ones replace them for
    // all code in the process until the call with nullptr at the end.
    SafeFilePicker::setDialogs(dialogs);
    QWidget window;
    new UiThemeProvider(&window, UiTheme::dark(1));
    const auto controller = std::make_shared<ImportGroupDialogController>(list.get());
    // One answer is used up per confirmation: the first delete is declined, the second accepted. A
    // third question would find the queue empty, so a test step that deletes again needs another
    // entry.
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
    // The drop target is highlighted between the enter and the drop, which dropSubject reports.
    // sendEvent delivers before it returns, so the value can be checked right after each event
    // without waiting.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view->dropTarget(), &enter);
    EXPECT_TRUE(view->dropTarget()->dropSubject().value());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(view->dropTarget(), &drop);
    EXPECT_FALSE(view->dropTarget()->dropSubject().value());

    // Set before the click, because the scripted dialog hands back whatever the answer is when the
    // picker opens. Press and release are both sent to make up one full click.
    dialogs->answer = file("other.bin", "nothing here");
    const QPointF inside(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(view->dropTarget(), &press);
    QApplication::sendEvent(view->dropTarget(), &release);
    // The keyboard reaches the zone, shows where it is and opens the picker with Space or Enter.
    ASSERT_TRUE(view->dropTarget()->focusPolicy() & Qt::TabFocus);
    // The tab reason tells the widget that focus came from the keyboard, the situation in which
    // the ring is expected to show.
    view->dropTarget()->setFocus(Qt::TabFocusReason);
    // A widget has focus only once its window is active, and the window system may grant that some
    // time after show().
    ASSERT_TRUE(waitUntil([&] { return view->dropTarget()->hasFocus(); }));
    auto *ring = view->findChild<UiFocusOutline *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    // geometry() is relative to the parent widget, so this comparison relies on the ring and the
    // drop target having the same one.
    EXPECT_TRUE(ring->geometry().contains(view->dropTarget()->geometry()));
    // Each key picks a file of its own, so the cards show which key opened the picker.
    for (const auto &[key, name] :
         {std::pair{Qt::Key_Space, "space.txt"}, std::pair{Qt::Key_Return, "enter.txt"}}) {
        dialogs->answer = file(name, "10.0.9.1-10.0.9.2");
        QTest::keyClick(view->dropTarget(), key);
    }
    // Four cards: one dropped, one clicked, one for Space and one for Enter, in that order. The
    // checks below use these positions.
    ASSERT_TRUE(waitUntil([&] { return allRead(*controller) && view->cards().size() == 4; }));
    EXPECT_EQ(view->cards()[0]->counterText(),
              i18n::plural(QStringLiteral("import_dialog.counters.ranges"), 1));
    EXPECT_EQ(view->cards()[1]->kindText(), i18n::tr(QStringLiteral("import_dialog.file_types.unsupported")));
    EXPECT_EQ(view->cards()[3]->file()->fileName(), QStringLiteral("enter.txt"));

    UiButton *remove = view->cards()[0]->findChild<UiButton *>(QStringLiteral("delete"));
    ASSERT_NE(remove, nullptr);
    // The scripted confirmation answers without suspending, so the outcome is settled when
    // mouseClick returns and the card count can be read at once.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(view->cards().size(), 4u) << "declined";
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(view->cards().size(), 3u);
    // The remaining cards move up: "other.bin" was second and is now first.
    EXPECT_EQ(view->cards()[0]->file()->fileName(), QStringLiteral("other.bin"));
    SafeFilePicker::setDialogs(nullptr);
}

// A card says that its file is still being read until it is, and names the parts of a file
// that it could not read.
TEST_F(ImportDialogTest, ACardSaysItsFileIsBeingReadAndNamesWhatItCouldNotRead)
{
    // A pipe held open for writing: its card waits for what comes through.
    const QByteArray pipe = QFile::encodeName(scope.tmp.filePath(QStringLiteral("slow.txt")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // On Linux, opening a pipe for both reading and writing succeeds at once, whereas a
    // non-blocking open for writing alone fails while nobody reads. Holding this descriptor keeps
    // the reader from seeing an end of file, so the card stays in its reading state for as long as
    // the test wants.
    const int writer = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    QWidget window;
    new UiThemeProvider(&window, UiTheme::dark(1));
    const auto controller = std::make_shared<ImportGroupDialogController>(list.get());
    // No confirmation callback is given, as nothing is deleted in this test.
    auto *view = new ImportGroupsDialogView(controller, {}, &window);
    controller->readFileContent(
        {QFile::decodeName(pipe),
         file("masks.txt", "10.0.0.1-5\n127.142.6.0/24\n1.2.3.4/33\n10.0.0.9-1\n10.0.1.0/24\n")});
    // Cards exist as soon as readFileContent returns, before any content is known.
    ASSERT_EQ(view->cards().size(), 2u);
    ImportedFileView *slow = view->cards()[0];
    ImportedFileView *masks = view->cards()[1];
    // Waits for this one file only; the pipe cannot finish yet. It also shows that a file still
    // being read does not hold up the one after it.
    ASSERT_TRUE(waitUntil([&] { return masks->file()->isRead(); }));

    EXPECT_EQ(slow->kindText(), i18n::tr(QStringLiteral("import_dialog.file_types.reading")));
    EXPECT_EQ(slow->counterText(), i18n::tr(QStringLiteral("import_dialog.counters.reading")));
    EXPECT_EQ(slow->notReadText(), QString());

    // Of the five lines only the first is a range, and the counter leaves out the four that were
    // not read.
    EXPECT_EQ(masks->counterText(), i18n::plural(QStringLiteral("import_dialog.counters.ranges"), 1));
    // Builds one expected entry the way the card does, with the reason key translated first and
    // then placed in the translated sentence.
    const auto line = [](int number, const char *text, const char *reason) {
        return i18n::tr(QStringLiteral("import_dialog.not_read.line"),
                        {{QStringLiteral("line"), QString::number(number)},
                         {QStringLiteral("text"), QString::fromLatin1(text)},
                         {QStringLiteral("reason"), i18n::tr(QString::fromLatin1(reason))}});
    };
    // Every part not read, a line each.
    const QStringList shown{line(2, "127.142.6.0/24", "validation.farm.unknown_notation"),
                            line(3, "1.2.3.4/33", "validation.farm.unknown_notation"),
                            line(4, "10.0.0.9-1", "validation.farm.ip_range_reverse"),
                            line(5, "10.0.1.0/24", "validation.farm.unknown_notation")};
    // The title is trimmed so that the join alone decides the line break after it.
    EXPECT_EQ(masks->notReadText(),
              (QStringList{i18n::tr(QStringLiteral("import_dialog.not_read.title")).trimmed()} + shown)
                  .join(QLatin1Char('\n')));
    // The comparison above has translated text on both sides and would also hold if the keys were
    // shown raw; the literal wording here rules that out.
    EXPECT_TRUE(
        masks->notReadText().startsWith(QStringLiteral("Not read:\nline 2, 127.142.6.0/24: Not a range")))
        << masks->notReadText().toStdString();
    // A file of many such lines: those the reading kept, then how many more there are.
    QByteArray many;
    for (int i = 1; i <= 23; ++i)
        many += QByteArray::number(i) + ".0.0.0/8\n";
    controller->readFileContent({file("many.txt", many)});
    // The size is tested first because index 2 exists only once the third card does.
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3 && view->cards()[2]->file()->isRead(); }));
    const QStringList manyLines = view->cards()[2]->notReadText().split(QLatin1Char('\n'));
    // 22 lines: the title, 20 entries and the closing line. With the title at index 0, entry 20
    // sits at index 20, and 23 - 20 leaves the 3 that the last line counts.
    ASSERT_EQ(manyLines.size(), 22);
    EXPECT_EQ(manyLines[20], line(20, "20.0.0.0/8", "validation.farm.unknown_notation"));
    EXPECT_EQ(manyLines.back(), i18n::plural(QStringLiteral("import_dialog.not_read.more"), 3));

    const QByteArray text = "10.0.0.1-10.0.0.5\n";
    // The reader is done only when the pipe ends, so the write must be followed by closing the
    // descriptor; the text alone would leave the card reading.
    ASSERT_EQ(::write(writer, text.constData(), size_t(text.size())), text.size());
    ::close(writer);
    ASSERT_TRUE(waitUntil([&] { return slow->file()->isRead(); }));
    EXPECT_EQ(slow->kindText(), i18n::tr(QStringLiteral("import_dialog.file_types.ranges")));
}

TEST_F(ImportDialogTest, EveryOpeningOverTheSameFilesTakesTheHeightOfAllItHolds)
{
    DialogWindow host;
    QWidget &window = host.window;
    QWidget *page = host.page;
    const QStringList files{file("rigs.txt", "10.0.0.1-10.0.0.50"), file("other.bin", "nothing here")};
    std::vector<int> heights;
    // Two openings are enough to compare a first one with a repeat. The pointers live inside the
    // loop, so nothing from the closed dialog is carried over.
    for (int opening = 0; opening < 2; ++opening) {
        import_groups_dialog::show(page, files, list.get());
        UiDialogRoute *dialog = nullptr;
        ImportGroupsDialogView *view = nullptr;
        // Sizes mean something only when both cards are filled and the opening transition has
        // reached 1.0; before that the heights may still be changing.
        ASSERT_TRUE(waitUntil([&] {
            dialog = window.findChild<UiDialogRoute *>();
            view = window.findChild<ImportGroupsDialogView *>();
            return dialog && view && view->cards().size() == 2 &&
                   std::ranges::all_of(view->cards(), [](auto *card) { return card->file()->isRead(); }) &&
                   dialog->transitionValue() == 1.0;
        }));
        // Lets layout work that is still queued run before the heights are measured.
        testing_support::spin(std::chrono::milliseconds(50));
        auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("import-scroll"));
        ASSERT_NE(scroll, nullptr);
        // All of it shows, without a scroll bar, at every opening.
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << opening;
        // The scroll area is exactly as tall as its content needs at that width, which is why no
        // scroll bar is due.
        EXPECT_EQ(scroll->height(), view->heightForWidth(scroll->width())) << opening;
        // The wheel scrolls them; Tab goes to what they hold, as they would show no focus of their own.
        for (const QAbstractScrollArea *area : dialog->findChildren<QAbstractScrollArea *>())
            EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus) << area->objectName().toStdString();
        heights.push_back(dialog->wrapper()->height());
        dialog->close({});
        // The next round looks dialogs up with findChild, so the old route has to be gone first or
        // it could be found in place of the new one.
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
    // Taken right after opening, before the file is read and while the transition may still be
    // under way, to be compared with the settled height below.
    const int height = dialog->wrapper()->height();
    ImportGroupsDialogView *view = nullptr;
    // The view is looked up again at each poll because it need not exist yet when the route does.
    ASSERT_TRUE(waitUntil([&] {
        view = window.findChild<ImportGroupsDialogView *>();
        return view && view->cards().size() == 1 && view->cards().front()->file()->isRead() &&
               dialog->transitionValue() == 1.0;
    }));
    EXPECT_EQ(view->cards().front()->counterText(),
              i18n::plural(QStringLiteral("import_dialog.counters.ranges"), 1));
    // Handles pending events first, so that a late change of layout would show in the comparison.
    QApplication::processEvents();
    EXPECT_EQ(dialog->wrapper()->height(), height);
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        route->close({});
    waitUntil([&] { return window.findChildren<UiDialogRoute *>().isEmpty(); });
}

// Import is offered only once a file has been read that holds a group: not over no file, a
// file still being read, or one with nothing to import.
TEST_F(ImportDialogTest, ImportIsEnabledOnlyOnceAFileWithGroupsHasBeenRead)
{
    DialogWindow host;
    QWidget &window = host.window;
    import_groups_dialog::show(host.page, {}, list.get());
    ImportGroupsDialogView *view = nullptr;
    UiButton *import = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = window.findChild<ImportGroupsDialogView *>();
        import = window.findChild<UiButton *>(QStringLiteral("import"));
        return view && import;
    }));
    EXPECT_FALSE(import->isEnabled()) << "no file";
    // Sends the enter and drop events a real drag would end with. It uses view by reference, so it
    // may be called only after the wait above has found it.
    const auto drop = [&](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->dropTarget(), &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->dropTarget(), &dropped);
    };
    // Dropped before the pipe, so this card has index 0 and can be waited for while the one at
    // index 1 is still being read.
    drop(file("other.bin", "nothing here"));
    // mkfifo and open take the path as native bytes, and decodeName turns the same bytes back into
    // a QString for the drop.
    const QByteArray pipe = QFile::encodeName(scope.tmp.filePath(QStringLiteral("slow.txt")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const int writer = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    drop(QFile::decodeName(pipe));
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 2 && view->cards()[0]->file()->isRead(); }));
    // That the button stays disabled cannot be waited for, so the event loop runs for a while
    // first to give a wrong enabling time to appear.
    testing_support::spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(import->isEnabled()) << "a file with nothing to import and one still being read";

    const QByteArray text = "10.0.0.1-10.0.0.5\n";
    // Only after the text is written and the descriptor closed does the file count as read; its
    // single range then makes a group to import, and the button follows without another user
    // action.
    ASSERT_EQ(::write(writer, text.constData(), size_t(text.size())), text.size());
    ::close(writer);
    EXPECT_TRUE(waitUntil([&] { return import->isEnabled(); })) << "a file read with a range";
    // Closes each open route and waits for it to go before host destroys the window and clears the
    // dialog sizes.
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        route->close({});
    waitUntil([&] { return window.findChildren<UiDialogRoute *>().isEmpty(); });
}

} // namespace
