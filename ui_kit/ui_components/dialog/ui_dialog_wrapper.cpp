#include "ui_components/dialog/ui_dialog_wrapper.h"

#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHash>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr UiIconGlyph kClose = lineIcon(0xEC3C);

double fourU2(const UiSize &size)
{
    return 4 * size.u2();
}

// Every widget below `root` that Tab stops on, in the order they were made.
QList<QWidget *> tabStops(QWidget *root)
{
    QList<QWidget *> stops;
    if (!root)
        return stops;
    if (root->focusPolicy() & Qt::TabFocus)
        stops.append(root);
    // A menu of the dialog's is a window of its own, with a focus chain of its own.
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->window() == root->window())
            stops.append(child);
    }
    return stops;
}

// The stop before `widget` in its window's focus chain.
QWidget *previousStop(QWidget *widget)
{
    QWidget *previous = widget->previousInFocusChain();
    while (previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    return previous;
}

// Which of `order` already stand in its sequence in the focus chain: the longest run of them,
// read round the chain from the first, whose places in `order` rise.
std::vector<bool> alreadyInSequence(const QList<QWidget *> &order)
{
    QHash<QWidget *, qsizetype> place;
    for (qsizetype i = 0; i < order.size(); ++i)
        place.insert(order[i], i);
    std::vector<qsizetype> met;
    QWidget *widget = order.front();
    do {
        if (const auto at = place.constFind(widget); at != place.cend())
            met.push_back(*at);
        widget = widget->nextInFocusChain();
    } while (widget != order.front() && met.size() < std::size_t(order.size()));
    // Longest rising subsequence: ends[k] is the met index that ends the best run of length
    // k + 1 found so far, before[i] the one ahead of met[i] in its run.
    std::vector<std::size_t> ends;
    std::vector<std::ptrdiff_t> before(met.size(), -1);
    for (std::size_t i = 0; i < met.size(); ++i) {
        const auto at = std::lower_bound(ends.begin(), ends.end(), met[i],
                                         [&](std::size_t end, qsizetype value) { return met[end] < value; });
        if (at != ends.begin())
            before[i] = std::ptrdiff_t(*(at - 1));
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(std::size_t(order.size()), false);
    for (std::ptrdiff_t i = ends.empty() ? -1 : std::ptrdiff_t(ends.back()); i >= 0;
         i = before[std::size_t(i)])
        kept[std::size_t(met[std::size_t(i)])] = true;
    return kept;
}

// Chains the focus through `order`. Qt moves the second of a pair next to the first and leaves
// the widgets around it that Tab passes over behind, and it looks for the stop before the
// second across them: moving a long list stop by stop that way walks ever longer runs. So the
// stops that already stand in sequence stay, the few others (a header made before the content)
// are moved after the stop they follow, and Qt is asked only where a pair is still apart.
void chainInOrder(const QList<QWidget *> &order)
{
    if (order.size() < 2)
        return;
    const std::vector<bool> kept = alreadyInSequence(order);
    for (qsizetype i = 1; i < order.size(); ++i)
        if (!kept[std::size_t(i)])
            QWidget::setTabOrder(order[i - 1], order[i]);
    for (qsizetype i = 1; i < order.size(); ++i)
        if (previousStop(order[i]) != order[i - 1])
            QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

// The footer's band, filling the box's bottom with the box's bottom corners.
class UiDialogWrapper::FooterBox : public QWidget {
public:
    explicit FooterBox(UiDialogWrapper *wrapper) : _wrapper(wrapper) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiBorderRadius box = _wrapper->decoration().borderRadius;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRectPath(rect(), {0, 0, box.bottomRight, box.bottomLeft}),
                         _wrapper->theme()->colorScheme().bg().color());
    }

private:
    UiDialogWrapper *_wrapper;
};

UiDialogWrapper::UiDialogWrapper(const UiDialogOptions &options, const UiDialogBuilder &builder,
                                 const UiDialogBuilder &footerBuilder, UiDialogClose close, QWidget *parent)
    : UiThemedWidget(parent), _options(options), _column(new QVBoxLayout(this)),
      _closeButton(UiButton::icon(kClose, fourU2))
{
    setObjectName(QStringLiteral("dialog-box"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->setSizeConstraint(QLayout::SetDefaultConstraint);
    if (!_options.title.isEmpty())
        _column->addWidget(buildHeader());

    auto *contentBox = new QWidget;
    auto *contentLayout = new QVBoxLayout(contentBox);
    _units.margins(contentLayout, [padding = _options.contentPadding](const UiSize &size) {
        return padding.value_or(QMarginsF(6 * size.u2(), 2 * size.u2(), 6 * size.u2(), 2 * size.u2()));
    });
    _content = builder(close);
    contentLayout->addWidget(_content);
    // With a fixed height the content takes what header and footer leave.
    _column->addWidget(contentBox, _options.height ? 1 : 0);

    if (footerBuilder) {
        _column->addWidget(UiDivider::horizontal(0));
        _footer = new FooterBox(this);
        auto *footerLayout = new QVBoxLayout(_footer);
        _units.margins(footerLayout, [padding = _options.footerPadding](const UiSize &size) {
            return padding.value_or(QMarginsF(6 * size.u2(), 3 * size.u2(), 6 * size.u2(), 3 * size.u2()));
        });
        _footerContent = footerBuilder(close);
        footerLayout->addWidget(_footerContent);
        _column->addWidget(_footer);
    }

    _closeButton->setParent(this);
    _closeButton->setMode(ButtonModeEnum::text);
    _closeButton->setOnPressed([close] { close(std::any()); });

    if (_options.width)
        setFixedWidth(int(std::round(*_options.width)));
    if (_options.height)
        setFixedHeight(int(std::round(*_options.height)));
    if (hasTheme())
        themeChanged();
    orderFocus();
}

QWidget *UiDialogWrapper::buildHeader()
{
    _header = new QWidget;
    auto *row = new QHBoxLayout(_header);
    row->setSpacing(0);
    _units.margins(row, [](const UiSize &size) {
        return QMarginsF(6 * size.u2(), 2 * size.u2(), 6 * size.u2(), 2 * size.u2());
    });
    const Qt::Alignment align = _options.titleAlign & Qt::AlignHorizontal_Mask;
    const bool suffix = _options.titleSuffix != nullptr;
    if (!suffix && (align & (Qt::AlignRight | Qt::AlignHCenter)))
        row->addStretch(1);
    if (_options.titleIcon) {
        auto *icon = new UiIcon(*_options.titleIcon, fourU2);
        _titleIcon = icon;
        row->addWidget(icon, 0, Qt::AlignVCenter);
        _units.addGap(row, [](const UiSize &size) { return 2 * size.u2(); });
    }
    auto *title = new UiText(_options.title);
    title->setStyleSelector([](const UiTextStyles &s) { return s.header().medium; });
    title->setMaxLines(1);
    title->setOverflow(UiTextOverflow::ellipsis);
    title->setObjectName(QStringLiteral("dialog-title"));
    // Only a suffix pushes the title to take the rest of the row.
    row->addWidget(title, suffix ? 1 : 0, Qt::AlignVCenter);
    if (suffix) {
        _units.addGap(row, [](const UiSize &size) { return 2 * size.u2(); });
        row->addWidget(_options.titleSuffix, 0, Qt::AlignVCenter);
        _units.addGap(row, [](const UiSize &size) { return 3 * size.u2(); });
    }
    if (!suffix && (align & (Qt::AlignLeft | Qt::AlignHCenter)))
        row->addStretch(1);
    return _header;
}

UiBoxDecoration uiDialogDecoration(const UiTheme &theme)
{
    return UiBoxDecoration{
        .color = theme.colorScheme().bg().overlayColor(),
        .border = UiBorderSide{.width = 1, .color = theme.colorScheme().lines().line1},
        .borderOutside = true,
        .borderRadius = UiBorderRadius::circular(3 * theme.size().u1()),
        .shadows = theme.shadow().panel,
    };
}

UiBoxDecoration UiDialogWrapper::decoration() const
{
    const auto &getter = _options.containerDecorationGetter;
    return getter ? getter(*theme()) : uiDialogDecoration(*theme());
}

void UiDialogWrapper::themeChanged()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    _units.apply(size);
    if (_header) {
        // Its margins count into the 10·u2 box.
        _header->setFixedHeight(int(std::round(10 * size.u2() + 4 * size.u2())));
        if (auto *title = _header->findChild<UiText *>(QStringLiteral("dialog-title")))
            title->setColor(t->colorScheme().text().primary());
        if (auto *icon = qobject_cast<UiIcon *>(_titleIcon))
            icon->setColor(_options.iconColor.value_or(t->colorScheme().accent().main));
    }
    placeCloseButton();
    UiThemedWidget::themeChanged();
}

void UiDialogWrapper::resizeEvent(QResizeEvent *event)
{
    UiThemedWidget::resizeEvent(event);
    placeCloseButton();
}

void UiDialogWrapper::placeCloseButton()
{
    if (!hasTheme())
        return;
    const UiSize &size = theme()->size();
    const QPointF offset = _options.closeButtonOffset.value_or(QPointF());
    const QSize hint = _closeButton->sizeHint();
    const double top = 3 * size.u2() + offset.y();
    const double right = 2 * size.u2() - offset.x();
    _closeButton->setGeometry(int(std::round(width() - right - hint.width())), int(std::round(top)),
                              hint.width(), hint.height());
    _closeButton->raise();
}

void UiDialogWrapper::orderFocus()
{
    QList<QWidget *> order = tabStops(_content);
    order += tabStops(_footer);
    order += tabStops(_header);
    order.append(_closeButton);
    chainInOrder(order);
}

void UiDialogWrapper::focusDefaultControl()
{
    if (_options.defaultControl.isEmpty())
        return;
    // A compound control (an input with its label) takes the keyboard at its first stop.
    const QList<QWidget *> stops = tabStops(findChild<QWidget *>(_options.defaultControl));
    const auto control = std::find_if(stops.begin(), stops.end(),
                                      [](QWidget *stop) { return stop->isVisible() && stop->isEnabled(); });
    if (control != stops.end())
        (*control)->setFocus(Qt::OtherFocusReason);
}
