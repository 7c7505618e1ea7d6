#pragma once

#include <mutex>
#include <set>

namespace akkharin {

// The identities of the files this process holds open, so that an output can be refused when it
// is a held input under another name. Identity is whatever the platform uses to tell files apart.
template <typename Identity>
class HeldFiles {
  public:
    static HeldFiles& Instance() {
        static HeldFiles instance;
        return instance;
    }

    // Lock it around a Contains followed by an Add, so that no other thread slips in between.
    std::mutex& mutex() { return m_mutex; }
    bool Contains(const Identity& id) const { return m_held.count(id) != 0; }
    void Add(const Identity& id) { m_held.insert(id); }
    void Remove(const Identity& id) {
        std::lock_guard lock(m_mutex);
        m_held.erase(id);
    }

  private:
    std::mutex m_mutex;
    std::set<Identity> m_held;
};

}  // namespace akkharin
