/*
 * Paints a task's progress strip from two numbers: the latest progress and the fold's expansion, 1
 * when open and 0 when folded away. The list's binding leads to the progress controller's subject,
 * a change there to taskChanged, and that to the task's own stream, which stores the number and
 * starts a one-shot timer whose timeout repaints. The button is a real child widget placed apart
 * from the painting, so placeButton and paintEvent have to agree on the margins.
 */
#include "screens/miners_list_screen/widgets/miner_list_progress_bar.h"

#include "app_dto/task/task_type_enum.h"
#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/seasonal_theme.h"
#include "models/tasks/base/task.h"
#include "screens/common/widgets/app_button.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/controllers/progress_bar_controller.h"
#include "screens/miners_list_screen/widgets/modifiers_bar_fold.h"
#include "screens/miners_list_screen/widgets/painted_text.h"
#include "services/miner_discoverer/discover_task.h"

#include <QPainter>
#include <QPainterPath>
#include <QTime>
#include <cmath>

using namespace std::chrono_literals;

namespace {

bool isEgg(UiEggEnum egg)
{
    return SeasonalTheme::activeEgg().value() == egg;
}

double unfoldedExtra(const UiTheme &theme)
{
    return 4 * theme.size().u2();
}

} // namespace

MinerListProgressBar::MinerListProgressBar(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list)
{
    setObjectName(QStringLiteral("miner_list_progress_bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _frame.setSingleShot(true);
    _frame.setInterval(frameInterval);
    connect(&_frame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    _fold.setDuration(150);
    // Height, button position and painted widths are all computed from _expansion, so each step of
    // the fold refreshes the three together.
    connect(&_fold, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _expansion = value.toDouble();
        updateGeometry();
        placeButton();
        update();
    });
    _expanded = followModifiersBar(list, _fold, _expansion);
    _binding = list.followBinding([this, &list] {
        // The former service's subject is let go first, since a list without a miners service
        // brings no new subscription to replace it.
        _taskSubscription = {};
        if (list.hasMinersService())
            _taskSubscription =
                list.progressController().modelSubject().listen([this](const auto &) { taskChanged(); });
        taskChanged();
    });
}

MinerListProgressBar::~MinerListProgressBar()
{
    // The callbacks use this object's timer, button and fold. Members are destroyed in reverse
    // order of declaration, so without these lines _frame would go while the progress subscription
    // could still reach it.
    _progressSubscription = {};
    _binding = {};
    _taskSubscription = {};
    _expanded = {};
}

double MinerListProgressBar::barHeight(const UiTheme &theme)
{
    return (isEgg(UiEggEnum::starWars) ? 2 : 1.5) * theme.size().u1();
}

std::pair<int, int> MinerListProgressBar::split(double progress)
{
    // Each share is truncated on its own, so the two may add up to less than 1000: 0.3333 gives
    // 333 and 666. Clamping first keeps both from going negative.
    const double p = std::clamp(progress, 0.0, 1.0);
    return {int(std::trunc(1000 * p)), int(std::trunc(1000 * (1 - p)))};
}

QSize MinerListProgressBar::sizeHint() const
{
    if (!hasTheme())
        return QSize(0, 4);
    // The extra 1 is the line paintEvent draws along the bottom. With u1 at 2 and u2 at 4, an
    // ordinary bar asks for ceil(3 + 16) + 1 = 20 when open and 3 + 1 = 4 when folded.
    return QSize(100, int(std::ceil(barHeight(*theme()) + unfoldedExtra(*theme()) * _expansion)) + 1);
}

void MinerListProgressBar::taskChanged()
{
    if (_list.isDisposed() || !_list.hasMinersService())
        return;
    _task = _list.progressController().model();
    _progress = _task ? _task->progress() : 0;
    // Dropped even when no new task follows, so a replaced task can no longer write its progress
    // into this bar.
    _progressSubscription = {};
    if (_task)
        _progressSubscription = _task->progressStream().listen([this](double progress) {
            // The number is stored at every step but the timer is started only when idle, so the
            // repaint shows the newest value and a quick run of steps cannot keep postponing it.
            _progress = progress;
            // A scan steps its progress thousands of times: one repaint a frame at most.
            if (!_frame.isActive())
                _frame.start();
        });
    refreshButton();
    update();
}

void MinerListProgressBar::refreshButton()
{
    if (!hasTheme())
        return;
    const bool running = _task != nullptr;
    const QString key = running ? QStringLiteral("miners_list.progress_bar.stop")
                                : QStringLiteral("miners_list.progress_bar.rescan");
    // Made on first use, once there is a theme, and then kept: later calls change its name, label
    // and action. The parent set here owns it, and setParent hides a widget, hence the show.
    if (!_button) {
        _button = appButton(
            {.type = ButtonTypeEnum::primary, .mode = ButtonModeEnum::text, .size = ButtonSizeEnum::small});
        _button->setParent(this);
        _button->show();
    }
    _button->setObjectName(key);
    _button->setLabel(i18n::tr(key));
    const std::weak_ptr<Task> task = _task;
    const QPointer<MinerListController> list(&_list);
    // Stopping or rescanning is decided when the action is made, which is why taskChanged has to
    // come through here. The task is held weakly: if it is gone at the press, nothing happens, and
    // no rescan is started instead.
    _button->setOnPressed([running, task, list] {
        if (running) {
            if (const auto current = task.lock())
                current->abort(true);
        } else if (list) {
            list->refreshMinerList();
        }
    });
    placeButton();
}

void MinerListProgressBar::placeButton()
{
    if (!_button || !hasTheme())
        return;
    const QSize size = _button->sizeHint();
    const double u2 = theme()->size().u2();
    // The same margin as side in paintEvent, so the button ends where the painted details end.
    const int right = int(width() - 4 * u2 * _expansion);
    _button->setGeometry(right - size.width(), int((height() - size.height()) / 2.0), size.width(),
                         size.height());
    _button->setVisible(_expansion > 0.05);
}

void MinerListProgressBar::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    placeButton();
}

void MinerListProgressBar::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (hasTheme()) {
        refreshButton();
        updateGeometry();
    }
}

QString MinerListProgressBar::detailsText() const
{
    const auto addresses = [](int count) {
        return i18n::plural(QStringLiteral("miners_list.progress_bar.addresses"), count,
                            {{QStringLiteral("count"), QString::number(count)}});
    };
    if (_task) {
        // Truncated, not rounded: 0.999 reads 99%.
        const int percent = int(std::trunc(100 * std::clamp(_progress, 0.0, 1.0)));
        return i18n::tr(QStringLiteral("miners_list.progress_bar.progress"),
                        {{QStringLiteral("task"), task_type::trTask(*_task)}}) +
               QString::number(percent) + QLatin1Char('%') + QStringLiteral(" - ") +
               QString::number(_task->completedIterations()) + QStringLiteral(" / ") +
               addresses(_task->iterations());
    }
    if (_list.hasMinersService())
        if (const auto &scan = _list.progressController().lastFullScan())
            return i18n::tr(QStringLiteral("miners_list.progress_bar.result"),
                            {{QStringLiteral("task"), task_type::trTask(*scan)}}) +
                   value_texts::taskDuration(*scan).value_or(QStringLiteral("--")) + QStringLiteral(" - ") +
                   addresses(scan->iterations());
    return {};
}

void MinerListProgressBar::paintEvent(QPaintEvent *)
{
    // Counted before the theme check, so a paint that draws nothing counts too.
    ++_paints;
    if (!hasTheme())
        return;
    const UiTheme &t = *theme();
    const auto &scheme = t.colorScheme();
    const double u1 = t.size().u1(), u2 = t.size().u2();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), scheme.bg().pageColor());
    painter.fillRect(QRectF(0, height() - 1, width(), 1), scheme.lines().line1);

    const double side = 4 * u2 * _expansion;
    const double bar = barHeight(t);
    const bool starWars = isEgg(UiEggEnum::starWars);
    const bool newYear = isEgg(UiEggEnum::newYear);
    double left = side;
    double right = width() - side;
    const double cy = height() / 2.0;
    if (starWars) {
        progress_ornaments::paintGlider(painter, QRectF(left, cy - 1.5 * u2, 15 * u2, 3 * u2));
        left += 15 * u2;
    }
    // The details, folding away to the right while the list scrolls down.
    QString details = detailsText();
    const QFont font = painted_text::font(t, t.textStyles().caption10());
    const double buttonWidth = _button ? _button->width() : 0;
    double detailsWidth = 0;
    if (_expansion > 0) {
        // The parts painted further down, in their order: gap, text, gap, line, gap, button. The
        // fold scales only the room reserved, not the text, so what no longer fits runs out past
        // the right edge.
        detailsWidth =
            (2 * u2 + painted_text::passingWidth(font, details) + u2 + 1 + u2 + buttonWidth) * _expansion;
        right -= detailsWidth;
    }
    const auto [done, rest] = split(_progress);
    const double lineWidth = std::max(0.0, right - left);
    const bool showTree = newYear && _expansion > 0.5 && _progress > 0;
    const double treeWidth = showTree ? 15 * u2 : 0;
    // The garland's width is set aside before the share is taken, so bar and garland together end
    // exactly at the right. With a line of 500 and a garland of 60, half the progress gives a bar
    // of 220 with the garland up to 280; all of it gives 440 + 60 = 500.
    const double barWidth = std::max(0.0, lineWidth - treeWidth) * done / 1000.0;
    // With the garland the bar moves down until its lower edge meets the bottom of the garland's
    // box.
    const double baseline = showTree ? cy + 1.5 * u2 - bar / 2 : cy;
    QColor color = scheme.accent().main;
    if (starWars) {
        // The colour goes by the minute: minute 14 gives 14 % 3 = 2, the blue. No timer drives it,
        // so it changes with the next repaint.
        const int minute = QTime::currentTime().minute() % 3;
        const QColor colours[] = {QColor(230, 40, 40), QColor(40, 210, 70), QColor(60, 120, 255)};
        color = colours[minute];
        // Widest first: the three faint boxes overlap close to the bar, so the glow is strongest
        // there and fades outwards.
        for (int glow = 3; glow >= 1; --glow) {
            QColor halo = color;
            halo.setAlphaF(0.12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(halo);
            painter.drawRoundedRect(
                QRectF(left - glow, baseline - bar / 2 - glow, barWidth + 2 * glow, bar + 2 * glow),
                bar / 2 + glow, bar / 2 + glow);
        }
        color = QColor::fromRgbF((color.redF() + 1) / 2, (color.greenF() + 1) / 2, (color.blueF() + 1) / 2);
    } else if (newYear) {
        color = scheme.brightness() == UiBrightness::dark ? QColor(Qt::white) : QColor(Qt::gray);
    }
    painter.setPen(Qt::NoPen);
    if (barWidth > 0) {
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(left, baseline - bar / 2, barWidth, bar), bar / 2, bar / 2);
    }
    double x = left + barWidth;
    if (showTree) {
        progress_ornaments::paintGarland(painter, QRectF(x, cy - 1.5 * u2, 15 * u2, 3 * u2));
        x += treeWidth;
    }
    const double track = (starWars ? 2 : 1.5) * u1;
    if (rest > 0 && right > x)
        painter.fillRect(QRectF(x, baseline - track / 2, right - x, track),
                         starWars ? Qt::transparent : scheme.lines().line1);
    if (_expansion > 0) {
        // Kept for last, because the opacity applies to whatever this painter draws afterwards.
        painter.setOpacity(_expansion);
        double dx = right + 2 * u2;
        const double textWidth = painted_text::passingWidth(font, details);
        painted_text::drawPassing(painter, QRectF(dx, 0, textWidth + 1, height()), details, font,
                                  scheme.text().regular());
        dx += textWidth + u2;
        painter.fillRect(QRectF(dx, cy - u2, 1, 2 * u2), scheme.lines().line1);
    }
}

// Every part is a fraction of the given box, so the picture scales with it; the tail's notch at
// 0.66 lies ahead of the wing tips at 0.58. The painter's state is saved and restored, so the
// caller's pen and brush survive.
void progress_ornaments::paintGlider(QPainter &painter, const QRectF &rect)
{
    // A small wedge-winged glider flying to the right, with a faint trail.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = rect.height(), w = rect.width();
    QLinearGradient trail(rect.topLeft(), QPointF(rect.left() + w * 0.6, rect.top()));
    trail.setColorAt(0, QColor(120, 170, 255, 0));
    trail.setColorAt(1, QColor(120, 170, 255, 150));
    painter.fillRect(QRectF(rect.left(), rect.center().y() - h * 0.08, w * 0.6, h * 0.16), trail);
    QPainterPath body;
    body.moveTo(rect.left() + w * 0.58, rect.top() + h * 0.1);
    body.lineTo(rect.right(), rect.center().y());
    body.lineTo(rect.left() + w * 0.58, rect.bottom() - h * 0.1);
    body.lineTo(rect.left() + w * 0.66, rect.center().y());
    body.closeSubpath();
    painter.setPen(QPen(QColor(60, 70, 90), 0.8));
    painter.setBrush(QColor(200, 205, 215));
    painter.drawPath(body);
    painter.setBrush(QColor(120, 170, 255));
    painter.drawEllipse(QPointF(rect.left() + w * 0.8, rect.center().y()), h * 0.12, h * 0.12);
    painter.restore();
}

void progress_ornaments::paintGarland(QPainter &painter, const QRectF &rect)
{
    // A string of coloured lights hanging between two points.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor lights[] = {QColor(230, 60, 60), QColor(250, 200, 40), QColor(60, 190, 90),
                             QColor(70, 140, 250)};
    QPainterPath wire;
    wire.moveTo(rect.left(), rect.top() + rect.height() * 0.25);
    // The control point lies on the bottom edge, but the curve reaches only halfway to it: 0.5 *
    // 0.25 + 0.5 = 0.625 of the height. A light hung there would end at 0.625 + 0.12 + 0.18 =
    // 0.925, still inside the box.
    wire.quadTo(rect.center().x(), rect.bottom(), rect.right(), rect.top() + rect.height() * 0.25);
    painter.setPen(QPen(QColor(70, 110, 70), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wire);
    painter.setPen(Qt::NoPen);
    const int count = 6;
    for (int i = 0; i < count; ++i) {
        // The half step centres the lights in six equal parts of the wire, at 1/12, 3/12 and so on
        // to 11/12. The four colours start over at the fifth light.
        const QPointF at = wire.pointAtPercent((i + 0.5) / count);
        painter.setBrush(lights[i % 4]);
        painter.drawEllipse(at + QPointF(0, rect.height() * 0.12), rect.height() * 0.14,
                            rect.height() * 0.18);
    }
    painter.restore();
}
