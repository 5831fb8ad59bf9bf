// Only in the plug-in target: the framework's wrappers create the processor through it.
#include "plugin/processor/PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvo::plg::KorvoplgAudioProcessor();
}
