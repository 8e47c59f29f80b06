/*
 * Release deletes the object itself once its count reaches zero.
 */
#include "scene/RefCounted.h"

bool RefCounted::Release() {
    --m_refCount;
    if (m_refCount == 0) {
        delete this;
        return true;
    }
    return false;
}
