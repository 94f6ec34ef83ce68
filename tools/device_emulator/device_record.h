#pragma once

#include "behaviour.h"
#include "quirks.h"

#include <QHostAddress>
#include <QList>
#include <QString>

class Family;

struct PoolRecord {
    QString url;
    QString user;
    QString password;
};

// Everything one emulated device knows about itself. Every port of the device shares it, so a
// change made through one protocol (a new pool, password or mining switch) shows in the next read.
// Removing a custom firmware changes the family itself: the device answers as its stock
// firmware from then on.
struct DeviceRecord {
    const Family *family = nullptr;
    QHostAddress address;
    QString model;
    QString firmware;
    QString login;
    QString password;
    QList<PoolRecord> pools;
    // The control board ("aml", "bb", "cv", "xil"), for the families that report it; empty for
    // the family's usual one.
    QString platform;
    // A CVITEK board's copy of the maker's firmware (its version) that a restore brings back;
    // empty when it holds none.
    QString restorableFirmware;
    bool mining = true;
    // Bytes of a Kelvo diagnostic report: its text, then numbered filler lines up to this size;
    // zero for the text alone.
    qsizetype reportSize = 0;
    // The API session open on the device (LuxOS); empty while none is.
    QString sessionId;
    Behaviour behaviour;
    QList<Quirk> quirks;

    bool has(Quirk quirk) const { return quirks.contains(quirk); }
};
