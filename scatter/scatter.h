// SPDX-License-Identifier: MIT
#pragma once

#include "kinds.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QRandomGenerator;

namespace scatter {

using LogSink = std::function<void(const QString &line)>;

// One item of a run: what it is made as, and its name.
struct Item
{
    const Kind *kind;
    QString name;
};
using Plan = QList<Item>;

// How a run ended: with all its items made, or at the first failure, for that reason.
struct Outcome
{
    int made = 0;
    std::optional<QString> failure;
};

// The name of the item made for kind at item number idx; folder_number counts the run's
// folders from 1.
QString item_name(const Kind &kind, int idx, int folder_number);

// A run of count items drawn at random, every kind equally likely at each draw, each named by
// its item number (from 1) and a folder by the run's folder number (from 1).
Plan plan(int count, QRandomGenerator &rng);

// Makes the items in target, creating it first, one by one in order, reporting its start and
// every item made through log, and returns how it ended: the first failure ends the run (what
// was made before it stays).
[[nodiscard]] Outcome make(const QString &target, const Plan &items, const LogSink &log);

// A run of count random items into target: plan, then make.
[[nodiscard]] Outcome generate_files(const QString &target, int count, QRandomGenerator &rng,
                                     const LogSink &log);

} // namespace scatter
