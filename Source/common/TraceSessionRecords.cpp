#include "common/TraceSessionRecords.h"

const juce::String tracingErrorReportFileName ("_Tracing Error Report.txt");
