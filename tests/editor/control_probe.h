// A listener that writes down what the controls report, in order, so tests
// can check both the values and the sequence of reports.
#pragma once

#include "platform/vstgui/ccontrol.h"
#include "platform/vstgui/ccontrollistener.h"

#include <string>
#include <vector>

struct Report {
    std::string what;  // "changed", "begin" or "end"
    float value;
};

class ReportLog : public VSTGUI::CControlListener {
public:
    void valueChanged(VSTGUI::CDrawContext*, VSTGUI::CControl* control) override {
        reports.push_back({"changed", control->getValue()});
    }
    void add(const char* what, float value) { reports.push_back({what, value}); }

    // The kinds of report only, e.g. "changed changed begin changed end".
    std::string sequence() const {
        std::string s;
        for (const Report& r : reports)
            s += (s.empty() ? "" : " ") + r.what;
        return s;
    }

    std::vector<Report> reports;
};
