// Painting box shadows, against what painting the box itself costs: a repaint, also at a new
// size, comes from the cache of blurred images; a new theme or scale blurs once.
#include "effects/ui_shadow_painter.h"
#include "offscreen_application.h"
#include "theme/ui_shadow.h"

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>

namespace {

template <typename Work>
double nanosecondsEach(int count, Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        work(i);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / count;
}

} // namespace

int main(int argc, char **argv)
{
    const OffscreenApplication app(argc, argv);

    QImage canvas(1200, 900, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const UiShadow shadow;
    const UiBorderRadius radius = UiBorderRadius::circular(6);
    const QRectF dialog(200, 200, 480, 320);

    const double fill = nanosecondsEach(
        2000, [&](int) { painter.fillPath(roundedRectPath(dialog, radius), QColor(0xFB, 0xFB, 0xFB)); });
    UiShadowPainter::paint(painter, dialog, radius, shadow.panel);
    const double repaint =
        nanosecondsEach(2000, [&](int) { UiShadowPainter::paint(painter, dialog, radius, shadow.panel); });
    // A dialog being resized: every paint at another size.
    const double resized = nanosecondsEach(2000, [&](int i) {
        UiShadowPainter::paint(painter, dialog.adjusted(0, 0, i % 300, i % 200), radius, shadow.panel);
    });
    // A theme or scale not seen before: the blur runs again.
    const double fresh = nanosecondsEach(40, [&](int i) {
        UiShadowPainter::paint(painter, dialog, UiBorderRadius::circular(6 + 0.01 * (i + 1)), shadow.panel);
    });

    std::printf("figure: shadow_repaint_vs_box_fill = %.2f ratio (target <= 6)\n", repaint / fill);
    std::printf("figure: shadow_resized_repaint_vs_box_fill = %.1f ratio (target <= 150)\n", resized / fill);
    std::printf("figure: shadow_new_theme_paint_vs_box_fill = %.1f ratio (target <= 400)\n", fresh / fill);
    return 0;
}
