#pragma once
// Operations invoked by name (delayed calls, scene-bound buttons, name lookups). A class lists its
// operations once; an unknown name is logged by the caller and does nothing.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;

using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;

template <class T>
class OperationTableBuilder;

class OperationTable {
  public:
    // Returns false when the argument does not fit the operation.
    using Call = std::function<bool(Behaviour&, const OperationArg&)>;

    template <class T>
    static OperationTableBuilder<T> of();

    // Null when the name is not in the table.
    const Call* find(std::string_view name) const {
        for (auto& e : entries_)
            if (e.name == name) return &e.call;
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : entries_) out.push_back(e.name);
        return out;
    }
    void put(std::string name, Call call) { entries_.push_back({std::move(name), std::move(call)}); }

  private:
    struct Entry {
        std::string name;
        Call call;
    };
    std::vector<Entry> entries_;
};

template <class T>
class OperationTableBuilder {
  public:
    OperationTableBuilder&& add(std::string name, void (T::*m)()) && {
        table_.put(std::move(name), [m](Behaviour& b, const OperationArg&) {
            (static_cast<T&>(b).*m)();
            return true;
        });
        return std::move(*this);
    }
    template <class A>
    OperationTableBuilder&& add(std::string name, void (T::*m)(A)) && {
        using Plain = std::remove_cvref_t<A>;
        table_.put(std::move(name), [m](Behaviour& b, const OperationArg& arg) {
            if (auto* v = std::get_if<Plain>(&arg)) {
                (static_cast<T&>(b).*m)(*v);
                return true;
            }
            return false;
        });
        return std::move(*this);
    }
    operator OperationTable() && { return std::move(table_); }

  private:
    OperationTable table_;
};

template <class T>
OperationTableBuilder<T> OperationTable::of() {
    return OperationTableBuilder<T>{};
}

}  // namespace engine
