// The busy cursor over the whole program while a loop runs without handing control to the
// event loop. Released by its end of scope, or earlier, before a message or dialog asks for
// the user.
#pragma once

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Release();

private:
    bool held_ = false;
};
