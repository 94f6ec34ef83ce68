/*
 * Shows one task as an entry: its name and actions, a strip with progress or summary, foldable
 * details, and a row with time, group and status. readTask() copies the task's state into
 * _finishedShown and _startShown, and the other parts choose their look by _finishedShown.
 * Progress ticks go straight to refreshProgress(), while refresh() does the full reading only when
 * isBehind() finds the copies out of date. Details are brought up to date only while unfolded.
 * When the task ends Delete takes Stop's place, and an event filter holds back presses that were
 * meant for Stop.
 */
#include "screens/common/dialogs/task_history/task_history_item.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "models/tasks/base/notifiable_task.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/dialogs/task_history/task_history_item_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_plate.h"
#include "support/ui_tappable.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QtMath>

namespace {

UiButton *actionButton(UiIconGlyph glyph, const char *tooltipKey)
{
    auto *button = UiButton::icon(glyph, [](const UiSize &size) { return 3 * size.u2(); });
    button->setMode(ButtonModeEnum::text);
    button->setSize(ButtonSizeEnum::small);
    button->setToolTip(i18n::tr(QString::fromLatin1(tooltipKey)));
    return button;
}

UiTag *smallTag()
{
    auto *tag = new UiTag;
    tag->setSize(TagSizeEnum::small);
    tag->setTagTheme(TagThemeEnum::plain);
    return tag;
}

// Both bounds are excluded: an iteration at 0 or at 1 gets no bar.
bool inFlight(double value)
{
    return value > 0 && value < 1;
}

} // namespace

TaskHistoryProgressBar::TaskHistoryProgressBar(QWidget *parent) : UiThemedWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaskHistoryProgressBar::setValue(double value)
{
    // Clamped so that the filled part never runs past the track; an unchanged value then costs no
    // repaint.
    value = std::clamp(value, 0.0, 1.0);
    if (value == _value)
        return;
    _value = value;
    update();
}

QSize TaskHistoryProgressBar::sizeHint() const
{
    // Before a theme is set the unit is taken as 2, which gives a bar 4 pixels high.
    const double u1 = hasTheme() ? theme()->size().u1() : 2;
    return {40, qRound(2 * u1)};
}

void TaskHistoryProgressBar::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const UiColorSet &accent = theme()->colorScheme().accent();
    const double radius = theme()->size().u1();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent.tint20);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setBrush(accent.main);
    // Drawn over the full-width track: at a value of 0.25 a bar 200 pixels wide is filled for 50.
    painter.drawRoundedRect(QRectF(0, 0, width() * _value, height()), radius, radius);
}

// The summary strip: a click, or Space or Enter while it has the keyboard, folds the details
// open or shut. Made without a parent: it joins the entry's Tab order where its layout places it,
// after the buttons above it.
class TaskHistoryItem::Strip : public UiTappable {
public:
    explicit Strip(TaskHistoryItem *item) : UiTappable(nullptr), _item(item)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("summary-strip"));
        makeFocusable([this] {
            // The theme is dereferenced here, so the shape may be asked for only once the strip
            // has one.
            const UiTheme &theme = *this->theme();
            return UiFocusOutline::Shape{UiBorderRadius::circular(theme.size().u1()), 1, 1, theme.size().u1(),
                                         theme.colorScheme().accent().main};
        });
    }

protected:
    void tapped() override { _item->toggleExpanded(); }
    void paintEvent(QPaintEvent *) override
    {
        if (!hasTheme())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme()->colorScheme().bg().color());
        const double radius = theme()->size().u1();
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    TaskHistoryItem *_item;
};

TaskHistoryItem::TaskHistoryItem(std::shared_ptr<TaskHistoryItemController> controller, QWidget *parent)
    : UiThemedWidget(parent), _controller(std::move(controller))
{
    setObjectName(QStringLiteral("task-history-item"));
    _icon = new UiIcon(_controller->typeIcon(), [](const UiSize &size) { return 4 * size.u2(); });
    _name = new UiText(_controller->typeName());
    _name->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
    _stop = actionButton(AppIcons::stop, "operations_dialog.tooltips.stop");
    _stop->setObjectName(QStringLiteral("stop"));
    // Captures the controller, not the entry: the callback holds its own share and uses nothing of
    // this widget.
    _stop->setOnPressedAsync([c = _controller] { return c->abortTask(); });
    _isolate = actionButton(MinersListIcons::isolate, "operations_dialog.tooltips.isolate");
    _isolate->setObjectName(QStringLiteral("isolate"));
    // Needs the entry itself, as a successful isolation closes the drawer around it.
    _isolate->setOnPressed([this] { isolateErrors(); });
    _copy = actionButton(MinersListIcons::clone, "operations_dialog.tooltips.copy");
    _copy->setObjectName(QStringLiteral("copy"));
    _copy->setOnPressed([c = _controller] { c->copyTaskInfo(); });
    _delete = actionButton(AppIcons::remove, "operations_dialog.tooltips.delete");
    _delete->setObjectName(QStringLiteral("delete"));
    _delete->setOnPressedAsync([c = _controller] { return c->removeTask(); });
    // The filter sees Delete's events before the button does, which is what lets eventFilter()
    // withhold a press.
    _delete->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(_icon);
    top->addWidget(_name, 1);
    for (UiButton *button : {_stop, _isolate, _copy, _delete})
        top->addWidget(button);

    _strip = new Strip(this);
    _summary = new UiText;
    _summary->setObjectName(QStringLiteral("summary"));
    _summary->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
    _progressRow = new QWidget;
    _progress = new TaskHistoryProgressBar;
    _counter = new UiText;
    _counter->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
    auto *progressLayout = new QHBoxLayout(_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(_progress, 1, Qt::AlignVCenter);
    progressLayout->addWidget(_counter);
    _chevron = new UiIcon(AppIcons::chevronDown, [](const UiSize &size) { return 3 * size.u2(); });
    auto *stripLayout = new QHBoxLayout(_strip);
    stripLayout->setContentsMargins(8, 0, 8, 0);
    stripLayout->addWidget(_summary, 1);
    stripLayout->addWidget(_progressRow, 1);
    stripLayout->addWidget(_chevron);
    // A fixed height keeps the entry's size when the progress row gives way to the summary.
    _strip->setFixedHeight(40);

    _details = new QWidget;
    _details->setObjectName(QStringLiteral("details"));
    _detailsLayout = new QVBoxLayout(_details);
    _detailsLayout->setContentsMargins(8, 4, 8, 4);
    _detailsLayout->setSpacing(2);
    _detailsArea = new QScrollArea;
    _detailsArea->setObjectName(QStringLiteral("details-area"));
    // Set while empty: the area measures its widget at once, and the texts need the theme.
    _detailsArea->setWidgetResizable(true);
    _detailsArea->setWidget(_details);
    _noData = new UiText(i18n::tr(QStringLiteral("operations_dialog.list_item.no_data")));
    _detailsLayout->addWidget(_noData);
    // Must stay the last item of the layout: refreshDetails() puts bars at the front and inserts
    // result lines just before this stretch.
    _detailsLayout->addStretch(1);
    _detailsArea->setFrameShape(QFrame::NoFrame);
    // Lines wrap at the entry's width; the wheel scrolls them and a Tab stop would show nothing.
    _detailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _detailsArea->setFocusPolicy(Qt::NoFocus);
    _detailsArea->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns the widget's background filling on; filled, it
    // would cover the plate painted behind it.
    _details->setAutoFillBackground(false);
    _detailsArea->setVisible(false);

    _when = new UiText;
    _when->setObjectName(QStringLiteral("start"));
    _when->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
    _groupTag = smallTag();
    _groupTag->setType(TagTypeEnum::info);
    _groupTag->setPrefix(new UiIcon(AppIcons::group, [](const UiSize &size) { return 2.4 * size.u2(); }));
    _statusTag = smallTag();
    _statusTag->setObjectName(QStringLiteral("status"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(_when, 1);
    bottom->addWidget(_groupTag);
    bottom->addWidget(_statusTag);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(_strip);
    column->addWidget(_detailsArea);
    column->addLayout(bottom);

    // The group is read once here; readTask() does not touch its tag again.
    const auto &farm = _controller->task()->farm();
    _groupTag->setVisible(farm.has_value());
    if (farm)
        _groupTag->setLabel(farm->limitedName());

    // A tap on the strip only publishes the new state to the controller's subject; the widgets
    // follow from this listener. Details are not kept up to date while folded, so unfolding has to
    // refresh them.
    _expandedSubscription = _controller->isExpandedSubject().listen([this](bool expanded) {
        _detailsArea->setVisible(expanded);
        _chevron->setGlyph(expanded ? lineIcon(0xE827) : AppIcons::chevronDown);
        if (expanded)
            refreshDetails();
    });
    _progressSubscription =
        _controller->task()->progressStream().listen([this](double) { refreshProgress(); });
    // Comes last because it uses the entry's layout and nearly every widget made above.
    readTask();
}

TaskHistoryItem::~TaskHistoryItem() = default;

bool TaskHistoryItem::isExpanded() const
{
    return _controller->isExpandedSubject().value();
}

void TaskHistoryItem::toggleExpanded()
{
    _controller->isExpandedSubject().add(!isExpanded());
}

bool TaskHistoryItem::isBehind() const
{
    // Between its start and its end a task changes only its progress, which its stream brings,
    // and an ended task changes no more.
    const Task &task = *_controller->task();
    // Once the end has been shown the entry is never behind again. Until then it is behind when
    // the task has ended or its start differs from the one shown, as when a waiting task begins.
    return !_finishedShown && (task.finished() || task.started() != _startShown);
}

void TaskHistoryItem::refresh()
{
    if (isBehind())
        readTask();
}

void TaskHistoryItem::readTask()
{
    const Task &task = *_controller->task();
    // Each part shown in a shown entry lays the entry out at once: the entry waits for all of
    // them and is laid out once.
    layout()->setEnabled(false);
    // Both copies are set before the refresh calls below, which decide by _finishedShown what to
    // show.
    _finishedShown = task.finished().has_value();
    _startShown = task.started();
    QString when = _controller->time();
    // Without a time the date is left out too, so the text stays empty.
    if (!when.isEmpty())
        when += QStringLiteral("  ") + _controller->date();
    _when->setText(when);
    _statusTag->setVisible(_finishedShown);
    _statusTag->setType(_controller->tagType());
    _statusTag->setLabel(trTaskStatus(task.status()));
    refreshActions();
    refreshProgress();
    layout()->setEnabled(true);
    // The plate's tints are asked of the controller while painting, so a changed task needs a
    // repaint as well.
    update();
}

namespace {

// By the pointer's place rather than the widget's hover flag, which layout changes under a
// pointer at rest leave behind.
bool pointerOn(const QWidget &widget)
{
    return widget.rect().contains(widget.mapFromGlobal(QCursor::pos()));
}

// How long Delete, come in Stop's place, takes no press: longer than a person takes to see the
// change and stop a click or key already on its way to Stop.
constexpr std::chrono::milliseconds deleteSettles{1000};

bool isPress(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so without this case it
    // would slip through.
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent &>(event).key();
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    default:
        return false;
    }
}

bool isRelease(const QEvent &event)
{
    // A held key can send auto-repeated releases; only the real one counts, or the swallowed press
    // would be settled too early.
    return event.type() == QEvent::MouseButtonRelease ||
           (event.type() == QEvent::KeyRelease && !static_cast<const QKeyEvent &>(event).isAutoRepeat());
}

} // namespace

// Two guards protect Delete after it replaces Stop. For the first second every press by mouse,
// Space or Enter is dropped. Beyond that, mouse buttons stay dead until the pointer has left the
// button, if it was on Stop at the change. With the pointer at rest there, a click after 400 ms
// meets the first guard and one after 1500 ms the second, while Enter after 1500 ms goes through.
bool TaskHistoryItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _delete) {
        // A press that came while Delete settled goes, and so does its release, whenever it comes.
        if (isPress(*event) && _deleteCame.isValid() && !_deleteCame.hasExpired(deleteSettles.count())) {
            _deletePressSwallowed = true;
            return true;
        }
        // Reading the flag also clears it, so one swallowed press takes one release with it and
        // later releases reach the button.
        if (isRelease(*event) && std::exchange(_deletePressSwallowed, false))
            return true;
    }
    if (watched == _delete && _deleteDisarmed) {
        switch (event->type()) {
        case QEvent::Leave:
            // A Leave may come while the pointer is still over the button, so its actual place
            // decides whether Delete is armed again.
            _deleteDisarmed = pointerOn(*_delete);
            break;
        case QEvent::Hide:
            // A hidden button has nothing left to guard, and no Leave need be awaited.
            _deleteDisarmed = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
        }
    }
    return UiThemedWidget::eventFilter(watched, event);
}

void TaskHistoryItem::refreshActions()
{
    // Delete comes where Stop was when the task ends, and takes the keyboard Stop had: hidden
    // first, Stop would hand it to the drawer's first control.
    const bool stopHadKeyboard = _stop->hasFocus();
    // isVisible() also requires the parents to be shown, so the guards start only when the user
    // could see Stop. Its place is measured now, before the changes below hide it and move the
    // row.
    if (_finishedShown && _stop->isVisible()) {
        _deleteCame.start();
        _deleteDisarmed = pointerOn(*_stop);
    }
    _isolate->setVisible(_finishedShown && _controller->canIsolateErrors());
    _copy->setVisible(_finishedShown);
    _delete->setVisible(_finishedShown);
    if (stopHadKeyboard && _finishedShown)
        _delete->setFocus(Qt::OtherFocusReason);
    // Stop is hidden last, after Delete is visible and has taken the focus.
    _stop->setVisible(!_finishedShown);
}

// In the order they stand in the entry, hidden buttons included, so the order still holds when the
// task ends and other buttons appear.
QList<QWidget *> TaskHistoryItem::tabStops() const
{
    return {_stop, _isolate, _copy, _delete, _strip};
}

// Finds where the keyboard goes when the named control may no longer be shown. For "stop" on an
// ended task the loop passes the hidden Stop and ends with Delete as the last one shown, so Delete
// is returned. The strip's own name, or a row without shown buttons, gives the strip.
QWidget *TaskHistoryItem::keyboardStandIn(const QString &control) const
{
    // The buttons end at the row's right edge: the last one shown stands where the missing one was.
    QWidget *last = nullptr;
    for (UiButton *button : {_stop, _isolate, _copy, _delete}) {
        // isHidden() looks at the button's own state, so this also works while the entry or its
        // panel is not on screen yet.
        if (button->isHidden())
            continue;
        if (button->objectName() == control)
            return button;
        last = button;
    }
    return last && control != _strip->objectName() ? last : _strip;
}

void TaskHistoryItem::refreshProgress()
{
    const Task &task = *_controller->task();
    _summary->setVisible(_finishedShown);
    _progressRow->setVisible(!_finishedShown);
    // The coloured texts need theme colours. Without a theme only the bar and the details are
    // updated, and themeChanged() fills in the rest through readTask().
    if (hasTheme()) {
        const UiColorScheme &colors = theme()->colorScheme();
        const QColor subdued = colors.text().secondary();
        if (_finishedShown) {
            const int errors = task.errors().size();
            const auto span = [](const QString &text, std::optional<QColor> color = std::nullopt) {
                UiTextSpan piece{.text = text};
                if (color)
                    piece.style = UiTextStyle{.color = *color};
                return piece;
            };
            const UiTextSpan summary{
                .children = {span(i18n::tr(QStringLiteral("operations_dialog.list_item.iterations"))),
                             span(QString::number(task.iterations()), colors.accent().main),
                             span(i18n::tr(QStringLiteral("operations_dialog.list_item.errors"))),
                             span(QString::number(errors), errors > 0 ? colors.error().main : subdued),
                             span(i18n::tr(QStringLiteral("operations_dialog.list_item.duration"))),
                             span(_controller->duration().value_or(QStringLiteral("--")), subdued)}};
            // The same words are set as plain text and as coloured spans; summaryText() returns
            // what text() holds.
            _summary->setText(summary.toPlainText());
            _summary->setTextSpan(summary);
        } else {
            // Reads like "3 / 12", with the completed count in the accent colour.
            const UiTextSpan counter{
                .children = {UiTextSpan{.text = QString::number(task.completedIterations()),
                                        .style = UiTextStyle{.color = colors.accent().main}},
                             UiTextSpan{.text = QStringLiteral(" / ") + QString::number(task.iterations()),
                                        .style = UiTextStyle{.color = subdued}}}};
            _counter->setText(counter.toPlainText());
            _counter->setTextSpan(counter);
        }
    }
    _progress->setValue(task.progress());
    if (isExpanded())
        refreshDetails();
}

// Shows either one bar per iteration in flight, for a running task that reports in detail, or one
// text line per iteration. Rows are added or removed at the end until their number fits and then
// all are filled anew, so a progress tick reuses the widgets already there.
void TaskHistoryItem::refreshDetails()
{
    const Task &task = *_controller->task();
    const auto *notifiable = dynamic_cast<const NotifiableTask *>(&task);
    // The cast gives null for a task that is not a NotifiableTask, which then gets text lines even
    // while it runs.
    const bool bars = !_finishedShown && notifiable && notifiable->detailed();
    // The rows of the iterations in flight.
    std::vector<int> running;
    if (bars)
        for (int i = 0; i < static_cast<int>(notifiable->iterationsProgress().size()); ++i)
            if (inFlight(notifiable->iterationsProgress()[i]))
                running.push_back(i);
    while (_bars.size() > running.size()) {
        // The text's parent is the row, so deleting it takes the text and the bar along and
        // removes the row from the layout. The pair's pointers dangle until the pop that follows.
        delete _bars.back().first->parentWidget();
        _bars.pop_back();
    }
    while (_bars.size() < running.size()) {
        auto *row = new QWidget;
        row->setFixedHeight(hasTheme() ? qRound(5 * theme()->size().u2()) : 25);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *key = new UiText;
        auto *bar = new TaskHistoryProgressBar;
        layout->addWidget(key, 1);
        layout->addWidget(bar, 1, Qt::AlignVCenter);
        // The index equals the number of bars so far, which keeps them in order ahead of the
        // no-data text.
        _detailsLayout->insertWidget(static_cast<int>(_bars.size()), row);
        // Shown now, not at the next turn of the loop: the area's height below counts shown rows only.
        row->show();
        _bars.emplace_back(key, bar);
    }
    // A row is not tied to one iteration: when the running ones go from 1 and 3 to 3 alone, the
    // second row is deleted and the first becomes that of iteration 3.
    for (size_t i = 0; i < running.size(); ++i) {
        _bars[i].first->setText(_controller->getIterationKey(running[i]));
        _bars[i].second->setValue(notifiable->iterationsProgress()[running[i]]);
    }

    // With bars in use this is 0, which removes any lines left; a negative iteration count is
    // treated as 0 too.
    const int lineCount = bars ? 0 : std::max(0, task.iterations());
    _noData->setVisible(!bars && task.iterations() < 1);
    while (static_cast<int>(_lines.size()) > lineCount) {
        delete _lines.back();
        _lines.pop_back();
    }
    while (static_cast<int>(_lines.size()) < lineCount) {
        auto *line = new UiText;
        line->setStyleSelector([](const UiTextStyles &styles) { return styles.medium12(); });
        // A device's error may be longer than the panel is wide: all of it shows.
        line->wrapInWidthGiven();
        // The last item is the stretch, so the new line lands just above it and below the earlier
        // lines.
        _detailsLayout->insertWidget(_detailsLayout->count() - 1, line);
        line->show();
        _lines.push_back(line);
    }
    for (int i = 0; i < lineCount; ++i) {
        const auto line = _controller->resultLine(i);
        _lines[i]->setText(line.text);
        if (hasTheme()) {
            const UiColorScheme &colors = theme()->colorScheme();
            using Outcome = TaskHistoryItemController::Outcome;
            // Any outcome other than a result or an error takes the warning colour.
            _lines[i]->setColor(line.outcome == Outcome::result  ? colors.text().regular()
                                : line.outcome == Outcome::error ? colors.error().main
                                                                 : colors.warning().main);
        }
    }
    // Only now are all rows present and filled, and the height is measured from them.
    fitDetails();
}

// Makes the area as high as its content up to a limit, beyond which it scrolls. Without a theme
// the limit is 300: content of 180 gets 180, content of 900 gets 300.
void TaskHistoryItem::fitDetails()
{
    // The lines wrap at the area's width, which is the entry's less its margins.
    const int width = layout()->contentsRect().width();
    // This is -1 while the entry has no width, or when the content's height does not depend on
    // width; the size hint serves instead.
    const int wanted = width > 0 ? _details->heightForWidth(width) : -1;
    const double maxHeight = hasTheme() ? 60 * theme()->size().u2() : 300;
    _detailsArea->setFixedHeight(
        std::min<int>(qRound(maxHeight), wanted >= 0 ? wanted : _details->sizeHint().height()));
}

void TaskHistoryItem::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    // fitDetails() changes the entry's height, which can come back as another resize; reacting to
    // width alone keeps that from starting the work again. A folded entry is fitted when it
    // unfolds.
    if (isExpanded() && event->size().width() != event->oldSize().width())
        fitDetails();
}

void TaskHistoryItem::isolateErrors()
{
    // With any other outcome the drawer stays open.
    if (_controller->isolateErrors() == TaskHistoryItemController::Isolation::isolated)
        AppScreenEndDrawer::closeAround(this);
}

QString TaskHistoryItem::summaryText() const
{
    // Follows the strip: the summary once the end is shown, the counter before that.
    return _finishedShown ? _summary->text() : _counter->text();
}

QStringList TaskHistoryItem::detailLines() const
{
    QStringList lines;
    for (const UiText *line : _lines)
        lines << line->text();
    return lines;
}

std::vector<double> TaskHistoryItem::runningBars() const
{
    std::vector<double> values;
    for (const auto &[key, bar] : _bars)
        values.push_back(bar->value());
    return values;
}

void TaskHistoryItem::reserveCounterWidth()
{
    // Every tick changes the counter's digits; at the width of its widest text (two numbers of
    // the count's digits) the counter keeps its size, and its entry and the list are not laid
    // out again.
    const QFontMetricsF metrics(_counter->effectiveFont());
    double digit = 0;
    // Digits may differ in width, so the widest one stands for all of them.
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const auto digits = QString::number(_controller->task()->iterations()).size();
    // For 120 iterations there are 3 digits on each side. With digits 7 pixels wide and a
    // separator of 10, that is 2 * 3 * 7 + 10 = 52, plus 1 to spare, so 53. This relies on the
    // completed count having no more digits than the total.
    const int width = qCeil(2 * digits * digit + metrics.horizontalAdvance(QStringLiteral(" / "))) + 1;
    _counter->setFixedSize(width, _counter->heightForWidth(width));
}

void TaskHistoryItem::themeChanged()
{
    UiThemedWidget::themeChanged();
    _icon->setColor(theme()->colorScheme().text().secondary());
    _when->setColor(theme()->colorScheme().text().secondary());
    // Measured anew with each theme, since the counter's font comes from it.
    reserveCounterWidth();
    // Texts of the theme's language too.
    _name->setText(_controller->typeName());
    // Not refresh(), which would skip an entry whose task has not changed, although its colours
    // and translated texts have to be set again.
    readTask();
}

void TaskHistoryItem::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    // The controller may give no colour set; the plate is then painted without tints of its own.
    const auto set = _controller->getBackgroundSet(*theme());
    paintAppPlate(this, *theme(), set ? std::optional(set->tint10) : std::nullopt,
                  set ? std::optional(set->tint30) : std::nullopt);
}
