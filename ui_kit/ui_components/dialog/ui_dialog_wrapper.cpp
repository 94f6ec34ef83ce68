#include "ui_components/dialog/ui_dialog_wrapper.h"

#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QPainter>
#include <QVBoxLayout>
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
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            stops.append(child);
    }
    return stops;
}

} // namespace

// The footer's band, filling the box's bottom with the box's bottom corners.
class UiDialogWrapper::FooterBox : public QWidget {
public:
    explicit FooterBox(UiDialogWrapper *wrapper) : m_wrapper(wrapper) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiBorderRadius box = m_wrapper->decoration().borderRadius;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRectPath(rect(), {0, 0, box.bottomRight, box.bottomLeft}),
                         m_wrapper->theme()->colorScheme().bg().color());
    }

private:
    UiDialogWrapper *m_wrapper;
};

UiDialogWrapper::UiDialogWrapper(const UiDialogOptions &options, const UiDialogBuilder &builder,
                                 const UiDialogBuilder &footerBuilder, UiDialogClose close,
                                 QWidget *parent)
    : UiThemedWidget(parent), m_options(options), m_column(new QVBoxLayout(this)),
      m_closeButton(UiButton::icon(kClose, fourU2))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setSizeConstraint(QLayout::SetDefaultConstraint);
    if (!m_options.title.isEmpty())
        m_column->addWidget(buildHeader());

    auto *contentBox = new QWidget;
    auto *contentLayout = new QVBoxLayout(contentBox);
    m_units.margins(contentLayout, [padding = m_options.contentPadding](const UiSize &size) {
        return padding.value_or(QMarginsF(6 * size.u2(), 2 * size.u2(), 6 * size.u2(),
                                          2 * size.u2()));
    });
    m_content = builder(close);
    contentLayout->addWidget(m_content);
    // With a fixed height the content takes what header and footer leave.
    m_column->addWidget(contentBox, m_options.height ? 1 : 0);

    if (footerBuilder) {
        m_column->addWidget(UiDivider::horizontal(0));
        m_footer = new FooterBox(this);
        auto *footerLayout = new QVBoxLayout(m_footer);
        m_units.margins(footerLayout, [padding = m_options.footerPadding](const UiSize &size) {
            return padding.value_or(QMarginsF(6 * size.u2(), 3 * size.u2(), 6 * size.u2(),
                                              3 * size.u2()));
        });
        m_footerContent = footerBuilder(close);
        footerLayout->addWidget(m_footerContent);
        m_column->addWidget(m_footer);
    }

    m_closeButton->setParent(this);
    m_closeButton->setMode(ButtonModeEnum::text);
    m_closeButton->setOnPressed([close] { close(std::any()); });

    if (m_options.width)
        setFixedWidth(int(std::round(*m_options.width)));
    if (m_options.height)
        setFixedHeight(int(std::round(*m_options.height)));
    if (hasTheme())
        themeChanged();
    orderFocus();
}

QWidget *UiDialogWrapper::buildHeader()
{
    m_header = new QWidget;
    auto *row = new QHBoxLayout(m_header);
    row->setSpacing(0);
    m_units.margins(row, [](const UiSize &size) {
        return QMarginsF(6 * size.u2(), 2 * size.u2(), 6 * size.u2(), 2 * size.u2());
    });
    const Qt::Alignment align = m_options.titleAlign & Qt::AlignHorizontal_Mask;
    const bool suffix = m_options.titleSuffix != nullptr;
    if (!suffix && (align & (Qt::AlignRight | Qt::AlignHCenter)))
        row->addStretch(1);
    if (m_options.titleIcon) {
        auto *icon = new UiIcon(*m_options.titleIcon, fourU2);
        m_titleIcon = icon;
        row->addWidget(icon, 0, Qt::AlignVCenter);
        m_units.addGap(row, [](const UiSize &size) { return 2 * size.u2(); });
    }
    auto *title = new UiText(m_options.title);
    title->setStyleSelector([](const UiTextStyles &s) { return s.header().medium; });
    title->setMaxLines(1);
    title->setOverflow(UiTextOverflow::ellipsis);
    title->setObjectName(QStringLiteral("dialog-title"));
    // Only a suffix pushes the title to take the rest of the row.
    row->addWidget(title, suffix ? 1 : 0, Qt::AlignVCenter);
    if (suffix) {
        m_units.addGap(row, [](const UiSize &size) { return 2 * size.u2(); });
        row->addWidget(m_options.titleSuffix, 0, Qt::AlignVCenter);
        m_units.addGap(row, [](const UiSize &size) { return 3 * size.u2(); });
    }
    if (!suffix && (align & (Qt::AlignLeft | Qt::AlignHCenter)))
        row->addStretch(1);
    return m_header;
}

UiBoxDecoration UiDialogWrapper::decoration() const
{
    if (!m_options.containerDecorationGetter)
        return {};
    return m_options.containerDecorationGetter(*theme());
}

void UiDialogWrapper::themeChanged()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    m_units.apply(size);
    if (m_header) {
        // Its margins count into the 10·u2 box.
        m_header->setFixedHeight(int(std::round(10 * size.u2() + 4 * size.u2())));
        if (auto *title = m_header->findChild<UiText *>(QStringLiteral("dialog-title")))
            title->setColor(t->colorScheme().text().primary());
        if (auto *icon = qobject_cast<UiIcon *>(m_titleIcon))
            icon->setColor(m_options.iconColor.value_or(t->colorScheme().accent().main));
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
    const QPointF offset = m_options.closeButtonOffset.value_or(QPointF());
    const QSize hint = m_closeButton->sizeHint();
    const double top = 3 * size.u2() + offset.y();
    const double right = 2 * size.u2() - offset.x();
    m_closeButton->setGeometry(int(std::round(width() - right - hint.width())),
                               int(std::round(top)), hint.width(), hint.height());
    m_closeButton->raise();
}

void UiDialogWrapper::orderFocus()
{
    QList<QWidget *> order = tabStops(m_content);
    order += tabStops(m_footer);
    order += tabStops(m_header);
    order.append(m_closeButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
