#pragma once

#include "app_infrastructure/app_clock.h"
#include "app_services/sound/tune_player.h"
#include "screens/splash_screen/intro/intro_parts.h"
#include "screens/splash_screen/intro/intro_star_field.h"
#include "util/streams/stream_subject.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// The May 4 intro that replaces the splash: on a black 16 × 9 stage, as large as the window
// allows and centred, the opening line plays; once it has, the star field, the title and the
// crawl show, and when the crawl has played the show fades out. "Press here to skip" at the
// top right fades it out at once. The fade-out wipes the show away from the bottom up in 1 s,
// taking the music's volume from 1 to 0 with it, and 1 s after it began the show has played.
// Dropping the show stops its music and every pending step.
class IntroShow : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds fadeDuration{1000};
    static inline const QString skipText = QStringLiteral("Press here to skip");

    IntroShow(std::function<void()> onComplete, std::shared_ptr<AppClock> clock = AppClock::system(),
              QWidget *parent = nullptr);
    ~IntroShow() override;

    // The stage's unit for a window: min(W / 16, H / 9).
    static double stageUnit(QSizeF window);
    QRectF stageRect() const;
    QRectF skipRect() const;

    // True once the opening line has played and the crawl shows.
    const StreamSubject<bool> &crawlShown() const { return _crawlShown; }
    // 1 until the fade-out, then down to 0 in 1 s.
    double fadeValue() const;
    bool isFading() const { return _fadeStart.has_value(); }
    double musicVolume() const { return _music.volume(); }

    // Wipes the show away; it has played 1 s later. A second call changes nothing.
    void fadeOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void onFrame();
    void showCrawl();
    void paintShow(QPainter &painter);
    std::chrono::milliseconds now() const { return _clock->elapsed(); }

    std::function<void()> _onComplete;
    std::shared_ptr<AppClock> _clock;
    std::chrono::milliseconds _start;
    std::chrono::milliseconds _crawlStart{0};
    std::optional<std::chrono::milliseconds> _fadeStart;
    StreamSubject<bool> _crawlShown{false};
    TunePlayer _music;
    IntroLine _line;
    IntroTitle _title;
    IntroCrawl _crawl;
    std::optional<IntroStarField> _stars;
    std::unique_ptr<ClockTimer> _frames;
    std::unique_ptr<ClockTimer> _lineDone;
    std::unique_ptr<ClockTimer> _crawlDone;
    std::unique_ptr<ClockTimer> _completion;
};
