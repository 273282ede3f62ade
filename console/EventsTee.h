/*
 * Passes every build event on to the receivers in the order they were added, each call returning
 * before the next receiver is served. With none added, events go nowhere.
 */
#pragma once

#include "BuildEvents.h"

#include <vector>

namespace tessark::console {

// The same events to each of several receivers (the terminal, Vantrel).
class EventsTee : public BuildEvents {
public:
    // Only the address is kept, so the receiver must outlive the tee's use. One added twice gets
    // its events twice.
    void add(BuildEvents& receiver) { m_receivers.push_back(&receiver); }

    void lineBegan(const LineStart& line) override
    {
        for (BuildEvents* r : m_receivers)
            r->lineBegan(line);
    }
    void phaseBegan(std::string_view phase) override
    {
        for (BuildEvents* r : m_receivers)
            r->phaseBegan(phase);
    }
    void percentChanged(int percent) override
    {
        for (BuildEvents* r : m_receivers)
            r->percentChanged(percent);
    }
    void lineEnded(const LineEnd& line) override
    {
        for (BuildEvents* r : m_receivers)
            r->lineEnded(line);
    }
    void buildEnded(const BuildResult& result) override
    {
        for (BuildEvents* r : m_receivers)
            r->buildEnded(result);
    }

private:
    std::vector<BuildEvents*> m_receivers;
};

} // namespace tessark::console
