#pragma once
// Holds the advertising SDK for the run and drives it once a frame, at the start of the frame.
#include <memory>

#include "engine/core/engine.h"
#include "engine/services/ads_sdk.h"

namespace engine {

class AdsService final : public EngineSystem {
  public:
    explicit AdsService(std::unique_ptr<ads::AdsSdk> sdk) : sdk_(std::move(sdk)) {}
    SystemOrder order() const override { return SystemOrder::AdsService; }
    void beginFrame(Engine& engine) override { sdk_->update(engine.time().unscaledTime); }
    ads::AdsSdk& sdk() { return *sdk_; }

    // The service of this engine; installs the house backend configured from settings if none.
    static AdsService& of(Engine& engine);

  private:
    std::unique_ptr<ads::AdsSdk> sdk_;
};

}  // namespace engine
