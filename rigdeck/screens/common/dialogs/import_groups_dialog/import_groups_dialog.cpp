/*
 * Shows the import dialog: a drop area that also opens the file picker, a card for each chosen
 * file, and the cancel and import buttons. Paths from a drop or the picker go to the dialog
 * controller, whose change signal makes the view match its cards to the files and the import
 * button follow whether there is something to import. Each card also listens to its own file and
 * redraws when the read or the name lookup ends. The controller is shared by the view, the
 * callbacks and the coroutine that shows the dialog, which disposes of it and its files after the
 * dialog has closed.
 */
#include "screens/common/dialogs/import_groups_dialog/import_groups_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "exceptions/app_exception.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/import_groups_dialog/import_group_dialog_controller.h"
#include "screens/common/widgets/app_plate.h"
#include "screens/common/widgets/fitted_scroll_area.h"
#include "services/logging_service/logging_service.h"
#include "support/ui_focus_outline.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// URLs that are not local files are left out, so dragging only web links gives an empty list,
// which the drag and drop handlers take as nothing to accept.
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

// What a card shows for the number of groups found.
struct CardLook {
    TagTypeEnum type;
    QString kind;
    QString counter;
};

// The read flag is tested first, since a file still being read has an empty model just like an
// unsupported one. After that the number of groups decides: 3 groups give the success look and a
// count of 3, a single group with 5 ranges gives the primary look and a count of 5 ranges, and
// none gives the danger look.
CardLook cardLook(const ImportedFileController &file)
{
    if (!file.isRead())
        return {TagTypeEnum::info, i18n::tr(QStringLiteral("import_dialog.file_types.reading")),
                i18n::tr(QStringLiteral("import_dialog.counters.reading"))};
    const auto &groups = file.model();
    if (groups.size() >= 2)
        return {TagTypeEnum::success, i18n::tr(QStringLiteral("import_dialog.file_types.rigdeck")),
                i18n::plural(QStringLiteral("import_dialog.counters.groups"), groups.size())};
    if (groups.size() == 1)
        return {
            TagTypeEnum::primary, i18n::tr(QStringLiteral("import_dialog.file_types.ranges")),
            i18n::plural(QStringLiteral("import_dialog.counters.ranges"), groups.front().ranges().size())};
    return {TagTypeEnum::danger, i18n::tr(QStringLiteral("import_dialog.file_types.unsupported")),
            i18n::tr(QStringLiteral("import_dialog.counters.incorrect"))};
}

// Where a part of the file stands that was not read, and why.
QString unreadableText(const group_files::Unreadable &part)
{
    // The reason is kept as a translation key and becomes text only here.
    const QString reason = i18n::tr(part.reason);
    // A line number above 0 places the part by line. Otherwise it is placed by group number, and
    // part.text then serves as the group's name.
    if (part.line > 0)
        return i18n::tr(QStringLiteral("import_dialog.not_read.line"),
                        {{QStringLiteral("line"), QString::number(part.line)},
                         {QStringLiteral("text"), part.text},
                         {QStringLiteral("reason"), reason}});
    const Translator::NamedArgs group{{QStringLiteral("group"), QString::number(part.group)},
                                      {QStringLiteral("name"), part.text},
                                      {QStringLiteral("range"), QString::number(part.range)},
                                      {QStringLiteral("reason"), reason}};
    // Range 0 stands for the group as a whole: group 3 with range 2 names both numbers, group 3
    // with range 0 uses the text for a group alone.
    return i18n::tr(part.range > 0 ? QStringLiteral("import_dialog.not_read.group_range")
                                   : QStringLiteral("import_dialog.not_read.group"),
                    group);
}

// The parts of the file that were not read, a line each, as many as were kept, and how many
// more there are.
QString notReadText(const ImportedFileController &file)
{
    if (file.unreadableCount() == 0)
        return {};
    QStringList lines{i18n::tr(QStringLiteral("import_dialog.not_read.title")).trimmed()};
    for (const auto &part : file.unreadable())
        lines << unreadableText(part);
    // The count covers parts beyond those kept: with 12 unread parts and 5 kept, five lines are
    // followed by one that says 7 more.
    if (const qsizetype more = file.unreadableCount() - file.unreadable().size(); more > 0)
        lines << i18n::plural(QStringLiteral("import_dialog.not_read.more"), double(more));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ImportDropTarget::ImportDropTarget(std::function<void(const QStringList &)> onFiles, QWidget *parent)
    : UiThemedWidget(parent), _onFiles(std::move(onFiles))
{
    setObjectName(QStringLiteral("import-drop-target"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    // The keyboard opens the picker from here as the pointer does.
    setFocusPolicy(Qt::TabFocus);
    // The outline is worked out in a callback, as its sizes and colour come from the theme.
    UiFocusOutline::attach(this, [this] {
        const UiSize &size = theme()->size();
        return UiFocusOutline::Shape{UiBorderRadius::circular(2 * size.u1()), size.u1(), 0, size.u1(),
                                     theme()->colorScheme().accent().main};
    });
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new UiIcon(AppIcons::drop, [](const UiSize &size) { return 8 * size.u2(); }), 0,
                      Qt::AlignHCenter);
    auto *title = new UiText(i18n::tr(QStringLiteral("import_dialog.drop_place.title")));
    title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold14(); });
    title->setTextAlign(Qt::AlignHCenter);
    column->addWidget(title);
    auto *description = new UiText(i18n::tr(QStringLiteral("import_dialog.drop_place.description")));
    description->setTextAlign(Qt::AlignHCenter);
    description->wrapInWidthGiven();
    column->addWidget(description);
    column->addStretch(1);
}

void ImportDropTarget::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The height follows the theme's unit and is set again with each theme change; a u2 of 4 gives
    // 144 pixels.
    setFixedHeight(qRound(36 * theme()->size().u2()));
}

void ImportDropTarget::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const UiColorScheme &colors = theme()->colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_dropSubject.value() ? colors.accent().main : colors.lines().line1, 1);
    // Dash lengths count in pen widths, so with a pen 1 wide the border runs 2 pixels on, 2 off.
    pen.setDashPattern({2, 2});
    painter.setPen(pen);
    painter.setBrush(colors.bg().color());
    const double radius = 2 * theme()->size().u1();
    // The pen is centred on the path, so half a pixel of inset keeps the border whole. In a widget
    // 100 wide the path runs from 0.5 to 99.5 and the stroke fills exactly the first and last
    // pixel columns.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void ImportDropTarget::mouseReleaseEvent(QMouseEvent *event)
{
    // The picker opens on release, and only if the pointer is still inside, so a press can be
    // taken back by moving off the area first.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pickFiles();
}

void ImportDropTarget::keyPressEvent(QKeyEvent *event)
{
    // Keys not handled here go to the base class, so that the area does not swallow them.
    if (event->key() != Qt::Key_Space && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        UiThemedWidget::keyPressEvent(event);
        return;
    }
    // A held key sends repeats; they are consumed without action, or each would ask for another
    // picker.
    if (!event->isAutoRepeat())
        pickFiles();
}

void ImportDropTarget::pickFiles()
{
    // Runs inside mouse and key event handlers, and Qt does not support exceptions that leave an
    // event handler.
    try {
        const auto picked = SafeFilePicker::pickFiles(
            i18n::tr(QStringLiteral("network_groups.dialogs.import_dialog_title")), true);
        if (picked && !picked->isEmpty())
            _onFiles(*picked);
    } catch (...) {
        // The picker has logged why; the dialog stays as it was.
    }
}

void ImportDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    // Left unaccepted, the drag is refused, and the area neither lights up nor receives the drop.
    if (localPaths(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    _dropSubject.add(true);
    update();
}

void ImportDropTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    _dropSubject.add(false);
    update();
}

void ImportDropTarget::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, before the early
    // return, to cover a drop without usable paths as well.
    _dropSubject.add(false);
    update();
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    _onFiles(paths);
}

// Builds the card once; what depends on the file's state is filled in by refresh(). The child
// widgets are made without a parent and come to belong to the card when their layouts are added to
// its column.
ImportedFileView::ImportedFileView(std::shared_ptr<ImportedFileController> file,
                                   std::function<void()> onDelete, QWidget *parent)
    : UiThemedWidget(parent), _file(std::move(file))
{
    setObjectName(QStringLiteral("imported-file"));
    _icon = new UiIcon(AppIcons::import, [](const UiSize &size) { return 4 * size.u2(); });
    _name = new UiText(_file->fileName());
    _name->setObjectName(QStringLiteral("file-name"));
    _name->setMaxLines(1);
    _name->setOverflow(UiTextOverflow::ellipsis);
    _name->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
    _kind = new UiText;
    _kind->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
    _counter = new UiTag;
    _counter->setObjectName(QStringLiteral("counter"));
    _counter->setSize(TagSizeEnum::small);
    auto *remove = UiButton::icon(AppIcons::remove, [](const UiSize &size) { return 4 * size.u2(); });
    remove->setObjectName(QStringLiteral("delete"));
    remove->setMode(ButtonModeEnum::text);
    remove->setOnPressed(std::move(onDelete));
    _overriding = new UiText;
    _overriding->setObjectName(QStringLiteral("overriding"));
    // A file can replace thousands of groups, so their names are cut after two lines. The unread
    // parts below need no such cut, because only the first of them are kept.
    _overriding->setMaxLines(2);
    _overriding->setOverflow(UiTextOverflow::ellipsis);
    _overriding->wrapInWidthGiven();
    _notRead = new UiText;
    _notRead->setObjectName(QStringLiteral("not-read"));
    _notRead->wrapInWidthGiven();

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(_name);
    names->addWidget(_kind);
    auto *line = new QHBoxLayout;
    line->addWidget(_icon);
    line->addLayout(names, 1);
    line->addWidget(_counter);
    line->addWidget(remove);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 8, 8);
    column->addLayout(line);
    column->addWidget(_overriding);
    column->addWidget(_notRead);
    connect(_file.get(), &AppChangeNotifier::changed, this, &ImportedFileView::refresh);
    // The file may have been read before its card exists, in which case no further signal need
    // come to fill the card.
    refresh();
}

QString ImportedFileView::kindText() const
{
    return _kind->text();
}

// Taken from the file's present state, not from the tag, unlike the other text getters, which read
// back what the widgets hold.
QString ImportedFileView::counterText() const
{
    return cardLook(*_file).counter;
}

// isVisibleTo() asks whether the text would show if the card did, so the answer is right even
// before the dialog is on screen; isVisible() would be false until then.
QString ImportedFileView::overridingText() const
{
    return _overriding->isVisibleTo(this) ? _overriding->text() : QString();
}

QString ImportedFileView::notReadText() const
{
    return _notRead->isVisibleTo(this) ? _notRead->text() : QString();
}

void ImportedFileView::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The colours set by refresh() come from the theme, so they have to be taken again.
    refresh();
}

// Brings all of the card in line with the file. It can run before a theme is there, as the
// constructor calls it; texts and visibility are set then, and the colours follow with
// themeChanged().
void ImportedFileView::refresh()
{
    const CardLook look = cardLook(*_file);
    _kind->setText(look.kind);
    _counter->setLabel(look.counter);
    _counter->setType(look.type);
    // The information icon is for a file that was read and gave no groups; one still being read
    // keeps the import icon.
    _icon->setGlyph(_file->isRead() && _file->model().isEmpty() ? AppIcons::information : AppIcons::import);
    const QStringList &overriding = _file->overridingNames();
    _overriding->setText(overriding.isEmpty() ? QString()
                                              : i18n::tr(QStringLiteral("import_dialog.overriding_groups")) +
                                                    NetworkGroupListController::namesText(overriding));
    _overriding->setVisible(!overriding.isEmpty());
    // The leading :: is needed: the member of the same name takes no arguments and would hide the
    // function above.
    _notRead->setText(::notReadText(*_file));
    _notRead->setVisible(_file->unreadableCount() > 0);
    if (hasTheme()) {
        _icon->setColor(getColorSet(look.type, *theme()).main);
        _kind->setColor(theme()->colorScheme().text().secondary());
        _overriding->setColor(theme()->colorScheme().warning().main);
        _notRead->setColor(theme()->colorScheme().danger().main);
    }
    // The card's background depends on the file's state too, and paintEvent() works it out anew.
    update();
}

void ImportedFileView::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const UiColorSet set = getColorSet(cardLook(*_file).type, *theme());
    paintAppPlate(this, *theme(), set.tint10, set.tint30);
}

ImportGroupsDialogView::ImportGroupsDialogView(std::shared_ptr<ImportGroupDialogController> controller,
                                               Confirm confirm, QWidget *parent)
    : UiThemedWidget(parent), _controller(std::move(controller)), _confirm(std::move(confirm))
{
    setObjectName(QStringLiteral("import-groups"));
    // Without a confirm function from the caller, the question is asked in a dialog over this
    // view. The lambda holds a plain this, which is fine only because the view itself stores it.
    if (!_confirm)
        _confirm = [this](ConfirmationRequest request) {
            return showConfirmationDialog(std::move(request), this);
        };
    auto *description = new QWidget;
    auto *descriptionRow = new QHBoxLayout(description);
    descriptionRow->addWidget(
        new UiIcon(AppIcons::information, [](const UiSize &size) { return 4 * size.u2(); }));
    auto *text = new UiText(i18n::tr(QStringLiteral("import_dialog.description")));
    text->wrapInWidthGiven();
    descriptionRow->addWidget(text, 1);
    // The callback shares the controller and does not refer to the view.
    _drop = new ImportDropTarget([c = _controller](const QStringList &paths) { c->readFileContent(paths); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 10, 24, 10);
    column->setSpacing(10);
    column->addWidget(description);
    column->addWidget(_drop);
    // The cards have a layout of their own, so a card's index there is the index of its file in
    // the controller's list.
    _cards = new QVBoxLayout;
    _cards->setSpacing(8);
    column->addLayout(_cards);
    column->addStretch(1);
    connect(_controller.get(), &AppChangeNotifier::changed, this, &ImportGroupsDialogView::rebuild);
    rebuild();
}

// The layout is the only record of the cards, so there is no second list to keep in step; the
// result is in display order.
std::vector<ImportedFileView *> ImportGroupsDialogView::cards() const
{
    std::vector<ImportedFileView *> cards;
    for (int i = 0; i < _cards->count(); ++i)
        if (auto *card = qobject_cast<ImportedFileView *>(_cards->itemAt(i)->widget()))
            cards.push_back(card);
    return cards;
}

// Runs when files are added or removed, and also each time a file reports a change, as the
// controller relays those. Keeping the cards of files still listed makes such runs cheap.
void ImportGroupsDialogView::rebuild()
{
    // Cards of files still listed stay; new files get one, removed files lose theirs.
    std::vector<ImportedFileView *> existing = cards();
    const auto &files = _controller->model();
    // Goes over a copy, because deleting a card takes it out of the layout and would shift the
    // indexes. Afterwards the copy may hold deleted cards, which is why the loop below asks
    // cards() again.
    for (ImportedFileView *card : existing)
        if (std::ranges::find(files, card->file()) == files.end())
            delete card;
    for (size_t i = 0; i < files.size(); ++i) {
        ImportedFileView *card = nullptr;
        for (ImportedFileView *candidate : cards())
            if (candidate->file() == files[i])
                card = candidate;
        if (!card)
            card = new ImportedFileView(
                files[i], [this, file = files[i]] { onDeleteFile(file); }, this);
        // A card already in the layout is taken from its old place before it is inserted, so it
        // moves and is not doubled. With files A, B, C and B removed, A goes to 0 and C to 1.
        _cards->insertWidget(static_cast<int>(i), card);
    }
}

// The file is taken by value so that the coroutine keeps it: deleteFile() leads to rebuild(),
// which deletes the card together with the button callback that holds another reference.
QCoro::Task<void> ImportGroupsDialogView::onDeleteFile(std::shared_ptr<ImportedFileController> file)
{
    const QPointer<ImportGroupsDialogView> self(this);
    // The view may be gone by the time the answer comes, so the code after the wait uses this copy
    // and no member.
    const auto controller = _controller;
    auto asking = _confirm({.message = i18n::tr(QStringLiteral("import_dialog.delete_confirmation_message")),
                            .title = i18n::tr(QStringLiteral("import_dialog.delete_confirmation_title")),
                            .icon = AppIcons::remove,
                            .primaryButtonType = ButtonTypeEnum::danger});
    const std::optional<bool> answer = co_await std::move(asking);
    // A question closed without an answer has no value and counts as no.
    if (answer.value_or(false))
        controller->deleteFile(file);
}

namespace import_groups_dialog {

void show(QWidget *context, const QStringList &files, NetworkGroupListController *groups)
{
    // The lambda is a coroutine that outlives this call, so everything reaches it as parameters,
    // which are copied into its frame. Captures would stay in the temporary lambda object and be
    // gone after the first suspension.
    [](QPointer<QWidget> context, QStringList files, NetworkGroupListController *groups) -> QCoro::Task<void> {
        const auto controller = std::make_shared<ImportGroupDialogController>(groups);
        // Reading starts before the dialog is built; the view makes cards for these files in its
        // constructor.
        if (!files.isEmpty())
            controller->readFileContent(files);
        try {
            // The context is a QPointer, so a null or deleted widget falls back to the default
            // one.
            QWidget *on = context ? context.data() : app_dialog::defaultContext();
            const double u2 = UiTheme::of(on)->size().u2();
            const QSizeF size =
                app_dialog::getDialogSize(u2, QSizeF(on->window()->size()), {104 * u2, 120 * u2});
            // The content scrolls within what the window leaves beside the title and the buttons.
            const double contentHeight =
                app_dialog::getDialogSide(u2, on->window()->height() - 30 * u2, 120 * u2);
            using Close = UiDialogCloseOf<bool>;
            auto dialog = showAppDialog<bool>(
                [controller, contentHeight](const Close &) -> QWidget * {
                auto *view = new ImportGroupsDialogView(controller);
                auto *scroll = new FittedScrollArea(view, qRound(contentHeight));
                scroll->setObjectName(QStringLiteral("import-scroll"));
                // The dialog follows the cards once they are laid out.
                QObject::connect(controller.get(), &AppChangeNotifier::changed, scroll, [scroll] {
                    // The zero timer lets the view's layout catch up with the change before the
                    // size is asked for. With scroll as its context, the call is dropped if the
                    // scroll area is deleted first.
                    QTimer::singleShot(0, scroll, [scroll] { scroll->updateGeometry(); });
                });
                return scroll;
                },
                {.contentPadding = QMarginsF(),
                 .title = i18n::tr(QStringLiteral("import_dialog.title")),
                 .titleIcon = AppIcons::import,
                 .width = size.width()},
                [controller](const Close &close) -> QWidget * {
                auto *footer = new QWidget;
                auto *row = new QHBoxLayout(footer);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(20);
                auto *cancel = new UiButton(i18n::tr(QStringLiteral("common.cancel")));
                cancel->setObjectName(QStringLiteral("cancel"));
                cancel->setType(ButtonTypeEnum::info);
                cancel->setMode(ButtonModeEnum::plain);
                cancel->setPrefix(new UiIcon(AppIcons::close, [](const UiSize &s) { return 3 * s.u2(); }));
                // Closes without a value; the files read so far are discarded with the controller.
                cancel->setOnPressed([close] { close(std::nullopt); });
                auto *import = new UiButton(i18n::tr(QStringLiteral("import_dialog.import")));
                import->setObjectName(QStringLiteral("import"));
                import->setType(ButtonTypeEnum::primary);
                    import->setPrefix(new UiIcon(AppIcons::checkLine, [](const UiSize &s) { return 3 * s.u2(); }));
                    import->setOnPressedAsync([controller, close]() -> QCoro::Task<void> {
                        auto importing = controller->importGroups();
                    // False means that replacing groups was declined: the dialog stays open with
                    // its files, so the choice can be changed and tried again.
                    if (co_await std::move(importing))
                        close(true);
        });
        row->addWidget(cancel);
        row->addWidget(import, 1);
        // Import takes the groups of the files read: with none, there is nothing to take.
        const auto follow = [import, controller = controller.get()] {
            import->setEnabled(controller->canImport());
        };
        // follow holds a plain pointer, because a shared one stored in the controller's own
        // connection would keep the controller alive. The connection ends with the button.
        QObject::connect(controller.get(), &AppChangeNotifier::changed, import, follow);
        // Sets the first state, since without files no change signal would come to disable the
        // button.
        follow();
        return footer;
                },
                on);
    // Waits until the dialog closes. Its result is not needed, as the import has already run from
    // the button.
    co_await std::move(dialog);
}
catch (...)
{
    // Nobody awaits this coroutine, so an exception has to be logged here or it would go
    // unnoticed.
    LoggingService::logger(LoggerNamesEnum::ui)
        .e(QStringLiteral("Import dialog error"), exceptionText(std::current_exception()));
}
// Placed after the try block so that it runs after a failure as well. Reads and lookups still
// under way then find their file disposed and drop their results.
for (const auto &file : controller->model())
    file->dispose();
controller->dispose();
}
(context, files, groups);
}

} // namespace import_groups_dialog
