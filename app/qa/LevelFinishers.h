/*
 * Lets each group of levels hand over its finishers as class names with factories, so the table
 * that collects them need not know the groups. A new group must be called in addLevelFinishers to
 * be found.
 */
#pragma once

#include "Finishers.h"

#include <functional>
#include <memory>
#include <string>

// Each group of levels registers the finishers of its scene classes.
using AddFinisher = std::function<void(const std::string& className, std::function<std::unique_ptr<Finisher>()>)>;

void addTripFinishers(const AddFinisher& add);
void addTractorFinishers(const AddFinisher& add);
void addOrchardFinishers(const AddFinisher& add);
void addCowFinishers(const AddFinisher& add);
void addCakeFinishers(const AddFinisher& add);

inline void addLevelFinishers(const AddFinisher& add) {
    addTripFinishers(add);
    addTractorFinishers(add);
    addOrchardFinishers(add);
    addCowFinishers(add);
    addCakeFinishers(add);
}
