/*
 * Lets the user choose a log level and drop picked tags, with both choices held in subjects passed
 * in from outside. A press only writes to a subject; the bar changes its look when the subject's
 * stream calls showLevel() or showTags(). The level tags are made once, in the order of levels(),
 * while the tag chips are matched to the picked tags by position and made or removed at the end of
 * the row.
 */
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
    // Only the first letter is changed, so warning gives Warning; the name must not be empty.
    QString name = QString::fromLatin1(enumName(level));
    name[0] = name[0].toUpper();
    return name;
}

namespace {

QWidget *filterDivider()
{
    return UiDivider::vertical(15, std::nullopt, 5);
}

UiIcon *smallIcon(UiIconGlyph glyph)
{
    return new UiIcon(glyph, [](const UiSize &size) { return 2.4 * size.u2(); });
}

} // namespace

AppLogsFilter::AppLogsFilter(StreamSubject<LogLevel> &level, StreamSubject<QStringList> &tags,
                             QWidget *parent)
    : UiThemedWidget(parent), _level(level), _tags(tags), _row(new QHBoxLayout(this)),
      _tagsDivider(filterDivider())
{
    _row->setContentsMargins(0, 0, 0, 0);
    // _levelTags[i] belongs to levels()[i]; showLevel() relies on the two orders being the same.
    for (size_t i = 0; i < levels().size(); ++i) {
        const LogLevel shown = levels()[i];
        auto *tag = new UiTag(levelLabel(shown));
        tag->setSize(TagSizeEnum::small);
        tag->setTagTheme(TagThemeEnum::plain);
        tag->setType(TagTypeEnum::info);
        tag->setOnPressed([this, shown] { _level.add(shown); });
        tag->setObjectName(QStringLiteral("level:") + QString::fromLatin1(enumName(shown)));
        _row->addWidget(tag);
        if (shown == LogLevel::all)
            _row->addWidget(filterDivider());
        _levelTags[i] = tag;
    }
    _row->addWidget(_tagsDivider);
    _row->addStretch(1);
    _levelSubscription = level.stream().listen([this](LogLevel selected) { showLevel(selected); });
    _tagsSubscription = tags.stream().listen([this](const QStringList &picked) { showTags(picked); });
}

void AppLogsFilter::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (hasTheme())
        layout()->setSpacing(qRound(theme()->size().u1()));
}

void AppLogsFilter::showLevel(LogLevel selected)
{
    for (size_t i = 0; i < levels().size(); ++i) {
        const bool isSelected = levels()[i] == selected;
        // Tags whose state stays the same are skipped. Going from info to error touches just those
        // two; the first call, with nothing shown yet, sets all seven.
        if (_shownLevel && (levels()[i] == *_shownLevel) == isSelected)
            continue;
        UiTag *tag = _levelTags[i];
        tag->setType(isSelected ? TagTypeEnum::primary : TagTypeEnum::info);
        tag->setPrefix(isSelected ? smallIcon(AppIcons::check) : nullptr);
    }
    _shownLevel = selected;
}

void AppLogsFilter::showTags(const QStringList &tags)
{
    // A chip may be removing itself from its own click: the surplus ones go at the next turn.
    while (_tagChips.size() > size_t(tags.size())) {
        // Chips are taken from the end whichever tag went: when a leaves a, b, c, the third chip
        // goes and the first two are relabelled b and c below.
        UiTag *chip = _tagChips.back();
        _tagChips.pop_back();
        _row->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    while (_tagChips.size() < size_t(tags.size())) {
        auto *chip = new UiTag;
        chip->setSize(TagSizeEnum::small);
        chip->setTagTheme(TagThemeEnum::light);
        chip->setType(TagTypeEnum::primary);
        chip->setSuffix(smallIcon(AppIcons::close));
        // The last item is the stretch, so the chip goes just before it: with 10 items in the row
        // the first chip gets index 9.
        _row->insertWidget(_row->count() - 1, chip);
        _tagChips.push_back(chip);
    }
    for (qsizetype i = 0; i < tags.size(); ++i) {
        UiTag *chip = _tagChips[size_t(i)];
        const QString name = tags[i];
        chip->setLabel(name);
        chip->setObjectName(QStringLiteral("tag:") + name);
        // Every occurrence goes, as the tag may have been picked more than once.
        chip->setOnPressed([this, name] {
            // The list is read from the subject at the press. With net, pool, net picked, pressing
            // either net leaves pool.
            QStringList kept = _tags.value();
            kept.removeAll(name);
            _tags.add(kept);
        });
    }
    _tagsDivider->setVisible(!tags.isEmpty());
}
