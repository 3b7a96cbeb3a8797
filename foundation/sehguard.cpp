#include "foundation/sehguard.h"

#include <windows.h>

namespace {

// The frame that RunGuarded puts at the head of the thread's exception
// handler chain (a 32-bit thread's; a 64-bit one has none); the chain's
// entry must come first. resume is the buffer of __builtin_setjmp (five
// words).
struct GUARDFRAME {
    EXCEPTION_REGISTRATION_RECORD registration;
    void* resume[5];
};

// Runs on the faulting thread's stack after the exception dispatcher has
// let go of it, and jumps back into RunGuarded's frame.
__attribute__((noreturn, noinline)) void __cdecl ResumeAfterFault(GUARDFRAME* frame)
{
    __builtin_longjmp(frame->resume, 1);
}

#if defined(__i386__)

// Called by the dispatcher for an exception that nothing nearer to the fault
// handled. Rather than unwinding, the thread continues in ResumeAfterFault,
// entered as if called with the frame as argument.
EXCEPTION_DISPOSITION NTAPI OnEscapedException(EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT* context,
                                               void*)
{
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    DWORD* stack = reinterpret_cast<DWORD*>(context->Esp);
    *--stack = reinterpret_cast<DWORD>(establisherFrame);
    *--stack = 0;   // return address: ResumeAfterFault never returns
    context->Esp = reinterpret_cast<DWORD>(stack);
    context->Eip = reinterpret_cast<DWORD>(&ResumeAfterFault);
    return ExceptionContinueExecution;
}

// The head of the calling thread's exception handler chain, the first word
// of its thread information block (fs:[0]).
EXCEPTION_REGISTRATION_RECORD* ChainHead()
{
    EXCEPTION_REGISTRATION_RECORD* head;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void SetChainHead(EXCEPTION_REGISTRATION_RECORD* head)
{
    __asm__ volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

} // namespace

bool RunGuarded(void (*body)(void* context), void* context)
{
    GUARDFRAME frame;
    frame.registration.Next = ChainHead();
    frame.registration.Handler = OnEscapedException;
    if (__builtin_setjmp(frame.resume) != 0) {
        // The frames of the abandoned call are gone: the chain starts again
        // from where it stood before the call.
        SetChainHead(frame.registration.Next);
        return false;
    }
    SetChainHead(&frame.registration);
    body(context);
    SetChainHead(frame.registration.Next);
    return true;
}

#else

// A 64-bit thread keeps no handler chain of its own (its frames are found
// through tables): a vectored handler stands in for the frame. It takes an
// exception raised while the thread runs a guarded body, but for the ones
// that carry C++ exceptions, which unwind as they would without the guard.
thread_local GUARDFRAME* t_guard = nullptr;

bool IsCppException(DWORD code)
{
    return (code & 0x00FFFFFF) == 0x474343;   // "GCC" with a kind byte
}

LONG CALLBACK OnGuardedException(EXCEPTION_POINTERS* info)
{
    GUARDFRAME* frame = t_guard;
    if (!frame || IsCppException(info->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    // Entered as if called with the frame as argument: below the faulting
    // frame, aligned, with the callee's 32 bytes of home space and a return
    // address of 0 (ResumeAfterFault never returns).
    CONTEXT* context = info->ContextRecord;
    DWORD64 stack = (context->Rsp - 128) & ~DWORD64(15);
    stack -= 32 + 8;
    *reinterpret_cast<DWORD64*>(stack) = 0;
    context->Rsp = stack;
    context->Rcx = reinterpret_cast<DWORD64>(frame);
    context->Rip = reinterpret_cast<DWORD64>(&ResumeAfterFault);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

bool RunGuarded(void (*body)(void* context), void* context)
{
    static const PVOID handler = AddVectoredExceptionHandler(1, OnGuardedException);
    (void)handler;
    GUARDFRAME frame;
    GUARDFRAME* const outer = t_guard;
    if (__builtin_setjmp(frame.resume) != 0) {
        t_guard = outer;
        return false;
    }
    t_guard = &frame;
    body(context);
    t_guard = outer;
    return true;
}

#endif
