#include "screens/common/settings/settings_sections.h"

#include "screens/common/app_icons.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/status_bg/ui_status_bg.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/text/ui_text.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace settings_sections {

QWidget *notice(const QString &text, bool accent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    auto *icon = new UiIcon(AppIcons::information, [](const UiSize &size) { return 4 * size.u2(); });
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new UiText(text);
    label->setMaxLines(4);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // grows by its lines
    row->addWidget(label, 1);
    return new UiStatusBg(accent ? UiStatusBgType::focus : UiStatusBgType::section, content);
}

QWidget *switchSection(const QString &title, StreamSubject<bool> &subject, const QString &description)
{
    auto *section = new QWidget;
    auto *row = new QHBoxLayout(section);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new UiText(title));
    if (!description.isEmpty()) {
        auto *under = new UiText(description);
        under->setStyleSelector([](const UiTextStyles &styles) { return styles.body().small; });
        texts->addWidget(under);
    }
    row->addLayout(texts, 1);
    auto *toggle = new UiSwitcher(subject.value());
    toggle->setObjectName(title);
    QObject::connect(toggle, &UiSwitcher::changed, toggle, [&subject](bool value) { subject.add(value); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return section;
}

QWidget *separator(const QString &title)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto *text = new UiText(title);
        text->setStyleSelector([](const UiTextStyles &styles) { return styles.bold12(); });
        row->addWidget(text);
    }
    row->addWidget(UiDivider::horizontal(std::nullopt), 1, Qt::AlignVCenter);
    return line;
}

void setShown(QWidget *part, bool shown)
{
    const bool appearing = shown && part->isHidden() && part->window()->isVisible();
    part->setVisible(shown);
    if (!appearing)
        return;
    auto *effect = new QGraphicsOpacityEffect(part);
    effect->setOpacity(0);
    part->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", part);
    fade->setDuration(200);
    fade->setEndValue(1.0);
    // Drawn without the effect once it is opaque again.
    QObject::connect(fade, &QAbstractAnimation::finished, part,
                     [part] { QTimer::singleShot(0, part, [part] { part->setGraphicsEffect(nullptr); }); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace settings_sections
