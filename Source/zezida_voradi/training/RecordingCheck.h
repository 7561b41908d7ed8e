#pragma once

// The recording check: loads the reference and the processed recording, brings both to the training rate,
// rejects pairs that cannot belong together, measures the processed recording's level, aligns the two so
// that the processed signal trails the reference by 7 samples, and gives the trainer its training pair
// (all but the last nine seconds) and validation pair (the last nine seconds).

#include "zezida_voradi/training/TrainingDataSet.h"

#include <string>

class TrainingWrapper;

// Fills result, sets the trainer's segment length and replaces its data set (without pairs when the
// recordings are rejected). Bad audio never throws: it is reported through result.ok and result.message.
void prepareTrainingData (RecordingCheckResult& result, TrainingWrapper& trainer, const std::string& referencePath,
                          const std::string& processedPath, int trainingRate);
