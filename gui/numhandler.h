// Number handlers: an edit bound to an int, a long or a float. The edit
// shows the value plus an offset; what is typed must be one number within
// the minimum and maximum, and the value stored is the number minus the
// offset. Each kind converts with a checked converter: a text that is not
// wholly a number of the kind, or that overflows it, is refused, never
// stored as a cut or wrapped value.
#ifndef GUI_NUMHANDLER_H
#define GUI_NUMHANDLER_H

#include "gui/valhandler.h"

// The parts of the check that do not depend on the kind.
class NUMTEXT {
public:
    // The one number of text with the locale's signs made "-" and "+", in
    // number; false when text holds no token, more than one, or a token with
    // anything but an optional sign, digits and the locale's decimal point.
    static bool TakeNumber(LPCSTR text, STR& number);
};

template <class T>
class NUMHANDLER : public VALHANDLER<T> {
public:
    // Text to value; false when the text is not wholly a number of the
    // kind or out of its range.
    typedef bool (*CONVERTER)(LPCSTR text, T& value);

    NUMHANDLER(int controlId, T* bound, LPCSTR format, T minimum, T maximum, T offset, CONVERTER converter)
        : VALHANDLER<T>(controlId, bound), m_format(format), m_minimum(minimum), m_maximum(maximum),
          m_offset(offset), m_converter(converter)
    {
    }

    // The working value plus the offset into the edit; typing limit 20.
    void Load(CWnd& dialog) override;
    // One number within minimum..maximum: working value = number - offset.
    // Otherwise "Accepted values are ... to ...", the focus on the edit, false.
    bool Validate(CWnd& dialog) override;

private:
    STR Format(T value) const;

    STR m_format;
    T m_minimum;
    T m_maximum;
    T m_offset;
    CONVERTER m_converter;
};

class INTHANDLER : public NUMHANDLER<int> {
public:
    INTHANDLER(int controlId, int* bound, int minimum, int maximum, int offset);
};

class LONGHANDLER : public NUMHANDLER<long> {
public:
    LONGHANDLER(int controlId, long* bound, long minimum, long maximum, long offset);
};

class FLOATHANDLER : public NUMHANDLER<float> {
public:
    FLOATHANDLER(int controlId, float* bound, float minimum, float maximum, float offset);
};

// The checked converters.
bool ConvertToInt(LPCSTR text, int& value);
bool ConvertToLong(LPCSTR text, long& value);
bool ConvertToFloat(LPCSTR text, float& value);

extern template class NUMHANDLER<int>;
extern template class NUMHANDLER<long>;
extern template class NUMHANDLER<float>;

#endif
