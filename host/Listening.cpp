#include "Listening.h"

#include "CompileListener.h"
#include "Console.h"

namespace tessark::host {

namespace {

// The entries are plain C functions in the editor's table, so they find the listener here.
CompileListener* g_listener = nullptr;

} // namespace

void setCompileListener(CompileListener* listener)
{
    g_listener = listener;
}

void startListening()
{
    writeOut("[editor] start listening\n");
    if (g_listener)
        g_listener->start();
}

void stopListening()
{
    writeOut("[editor] stop listening\n");
    if (g_listener)
        g_listener->stop();
}

} // namespace tessark::host
