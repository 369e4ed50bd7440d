// Shared ownership of views and bitmaps: whoever keeps an object calls
// remember(), whoever lets go calls forget(); the last forget() deletes it.
#pragma once

namespace VSTGUI {

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    virtual ~CReferenceCounter() = default;

    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget() {
        if (--references <= 0) {
            delete this;
        }
    }
    long getNbReference() const { return references; }

private:
    long references = 1;  // the creator's reference
};

}  // namespace VSTGUI
