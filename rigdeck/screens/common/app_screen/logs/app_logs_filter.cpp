#include "screens/common/app_screen/logs/app_logs_filter.h"

#include "screens/common/app_icons.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag.h"
#include "util/enum_names.h"

#include <QHBoxLayout>

const std::array<LogLevel, 7> &AppLogsFilter::levels()
{
    static const std::array<LogLevel, 7> shown{LogLevel::all,  LogLevel::trace,   LogLevel::debug,
                                               LogLevel::info, LogLevel::warning, LogLevel::error,
                                               LogLevel::fatal};
    return shown;
}

QString AppLogsFilter::levelLabel(LogLevel level)
{
    QString name = QString::fromLatin1(enumName(level));
    name[0] = name[0].toUpper();
    return name;
}

AppLogsFilter::AppLogsFilter(StreamSubject<LogLevel> &level, StreamSubject<QStringList> &tags,
                             QWidget *parent)
    : UiThemedWidget(parent), _level(level), _tags(tags)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _levelSubscription = level.stream().listen([this](LogLevel) { rebuild(); });
    _tagsSubscription = tags.stream().listen([this](const QStringList &) { rebuild(); });
    rebuild();
}

void AppLogsFilter::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (hasTheme())
        layout()->setSpacing(qRound(theme()->size().u1()));
}

void AppLogsFilter::rebuild()
{
    QLayout *row = layout();
    // A tag may be rebuilding the bar from its own click: the old ones go at the next turn.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const auto divider = [] { return UiDivider::vertical(15, std::nullopt, 5); };
    const auto smallIcon = [](UiIconGlyph glyph) {
        return new UiIcon(glyph, [](const UiSize &size) { return 2.4 * size.u2(); });
    };
    for (const LogLevel level : levels()) {
        auto *tag = new UiTag(levelLabel(level));
        tag->setSize(TagSizeEnum::small);
        tag->setTagTheme(TagThemeEnum::plain);
        const bool selected = level == _level.value();
        tag->setType(selected ? TagTypeEnum::primary : TagTypeEnum::info);
        if (selected)
            tag->setPrefix(smallIcon(AppIcons::check));
        tag->setOnPressed([this, level] { _level.add(level); });
        tag->setObjectName(QStringLiteral("level:") + QString::fromLatin1(enumName(level)));
        row->addWidget(tag);
        if (level == LogLevel::all)
            row->addWidget(divider());
    }
    const QStringList tags = _tags.value();
    if (!tags.isEmpty())
        row->addWidget(divider());
    for (const QString &name : tags) {
        auto *tag = new UiTag(name);
        tag->setSize(TagSizeEnum::small);
        tag->setTagTheme(TagThemeEnum::light);
        tag->setType(TagTypeEnum::primary);
        tag->setSuffix(smallIcon(AppIcons::close));
        tag->setObjectName(QStringLiteral("tag:") + name);
        // Every occurrence goes, as the tag may have been picked more than once.
        tag->setOnPressed([this, name] {
            QStringList kept = _tags.value();
            kept.removeAll(name);
            _tags.add(kept);
        });
        row->addWidget(tag);
    }
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}
