#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reply shapes of particular firmware builds that a device may take on besides its family's
// usual ones ("quirks=sols-average,best-share-text"), to show that readings follow the builds
// farms run, not only the ones recorded so far.
enum class Quirk {
    // Antminer: "GHS av" counts the unit below its chains' rates (a Z11 reporting Sol/s).
    solsAverage,
    // WhatsMiner: the web interface refuses every login; the API "stats" and "devdetails".
    webRefused,
    // cgminer API: each pool's "Best Share" as text.
    bestShareText,
};

std::optional<Quirk> quirkByName(const QString &name);
QStringList quirkNames();
