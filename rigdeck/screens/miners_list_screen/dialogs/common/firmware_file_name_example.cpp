/*
 * Shows a sample archive name in a row with its caption, each part coloured by its role, and
 * explains the parts in a tool tip table. The constructor only lays out two empty labels; their
 * texts come with the theme change, because the colours are written into the rich text itself and
 * have to be rebuilt with it. The same sample is spelled out three times, as plain text, as
 * coloured pieces and as legend pieces, and the three must be changed together.
 */
#include "screens/miners_list_screen/dialogs/common/firmware_file_name_example.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_field_enum.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

enum class Part { name, plain, version, strong };

struct Piece {
    const char *text;
    Part part;
};

// Plain parts leave the switch and take the regular text colour, as would a value outside the
// enum.
QColor colorOf(Part part, const UiTheme &theme)
{
    const UiColorScheme &colors = theme.colorScheme();
    switch (part) {
    case Part::name:
        return colors.success().main;
    case Part::version:
        return colors.accent().main;
    case Part::strong:
        return colors.text().primary();
    case Part::plain:
        break;
    }
    return colors.text().regular();
}

// The text is escaped here, so callers pass it raw; escaping it before would show the entities.
QString span(const QString &text, const QColor &color)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

// The parts of the example and the record fields they stand for.
constexpr Piece legendPieces[] = {{"general", Part::name},
                                  {"s21", Part::strong},
                                  {"xil", Part::strong},
                                  {"nand", Part::strong},
                                  {"1.2.6-alpha4", Part::version}};
// Paired with legendPieces by index: "s21" at index 1 is explained as the model. The assertion
// below catches a missing entry but not a swapped order.
constexpr MinerFieldEnum legendFields[] = {MinerFieldEnum::firmwareBuildName, MinerFieldEnum::model,
                                           MinerFieldEnum::platform, MinerFieldEnum::installType,
                                           MinerFieldEnum::firmware};
static_assert(std::size(legendPieces) == std::size(legendFields));

} // namespace

FirmwareFileNameExample::FirmwareFileNameExample(bool update, QWidget *parent)
    : UiThemedWidget(parent), _update(update), _caption(new QLabel), _example(new QLabel)
{
    // The labels are made without a parent; adding them to this widget's layout gives them one,
    // and with it an owner.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_caption);
    row->addWidget(_example, 1);
    _example->setObjectName(QStringLiteral("file-name-example"));
    _example->setTextFormat(Qt::RichText);
}

QString FirmwareFileNameExample::fileName() const
{
    return _update ? QStringLiteral("general-s21-xil-nand-v1.2.6-alpha4-update.tar.gz")
                   : QStringLiteral("general-s21-xil-nand-v1.2.6-alpha4-install.tar.gz");
}

void FirmwareFileNameExample::themeChanged()
{
    // Holds the theme for the whole method, since t and the colours are read through it.
    const UiThemePtr current = theme();
    const UiTheme &t = *current;
    _caption->setText(i18n::tr(QStringLiteral("miners_list.dialogs.update_firmware.file_name_example")));
    QPalette muted = _caption->palette();
    muted.setColor(QPalette::WindowText, t.colorScheme().text().secondary());
    _caption->setPalette(muted);

    // Joined in order these must spell fileName(): "general" + "-s21-xil-nand-v" + "1.2.6-alpha4"
    // + "-update.tar." + "gz" for an update.
    const Piece pieces[] = {{"general", Part::name},
                            {"-s21-xil-nand-v", Part::plain},
                            {"1.2.6-alpha4", Part::version},
                            {_update ? "-update.tar." : "-install.tar.", Part::plain},
                            {"gz", Part::strong}};
    QString example;
    for (const Piece &piece : pieces)
        example += span(QString::fromLatin1(piece.text), colorOf(piece.part, t));
    _example->setText(example);

    // Sizes follow the theme and are cut to whole pixels: a u2 of 8 gives rows 32 high and a
    // padding of 16. Each arg call fills the lowest marker left, so the markup put in for %2 must
    // hold no marker of its own.
    const double rowHeight = 4 * t.size().u2();
    QString legend = QStringLiteral("<table cellspacing=\"0\">");
    for (std::size_t i = 0; i < std::size(legendPieces); ++i)
        legend += QStringLiteral("<tr><td height=\"%1\">%2</td><td style=\"padding-left:%3px\">%4</td></tr>")
                      .arg(int(rowHeight))
                      .arg(span(QString::fromLatin1(legendPieces[i].text), colorOf(legendPieces[i].part, t)))
                      .arg(int(2 * t.size().u2()))
                      .arg(trMinerField(legendFields[i]).toHtmlEscaped());
    setToolTip(legend + QStringLiteral("</table>"));
}
