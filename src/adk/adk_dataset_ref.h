#pragma once
// A kit dataset as an engine's context holds it: given at once (a test's dataset, or none), or
// made by a getter the first time it is reached. The central data module makes its kit datasets
// at first use, so a job that reaches one makes that one only. Once reached, the same dataset
// answers every time without asking the getter again.

#include <functional>

namespace tv {

class TAdkDataSet;

class TAdkDataSetRef {
public:
    using Getter = std::function<TAdkDataSet*()>;

    TAdkDataSetRef() = default;
    TAdkDataSetRef(TAdkDataSet* dataSet) : fDataSet(dataSet) {}  // NOLINT: stands for the pointer
    static TAdkDataSetRef MadeBy(Getter getter) {
        TAdkDataSetRef ref;
        ref.fGetter = std::move(getter);
        return ref;
    }

    // The dataset, made now when this is the first time; null when there is none.
    TAdkDataSet* get() const {
        if (!fDataSet && fGetter) fDataSet = fGetter();
        return fDataSet;
    }
    operator TAdkDataSet*() const { return get(); }  // NOLINT: reads as the pointer it was
    TAdkDataSet* operator->() const { return get(); }
    TAdkDataSet& operator*() const { return *get(); }

    // Whether the dataset is made (without making it).
    bool Made() const { return fDataSet != nullptr; }

private:
    mutable TAdkDataSet* fDataSet = nullptr;
    Getter fGetter;
};

}  // namespace tv
