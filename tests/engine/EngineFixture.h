#pragma once
#include <gtest/gtest.h>

#include "CAnimal.h"
#include "CFood.h"
#include "OwnedList.h"
#include "SimParameters.h"

// A list and a parameter record, with lifeforms placed by hand. The
// constructors' own draws are overwritten, so a test fixes the random
// source after placing what it needs.
class EngineFixture : public ::testing::Test {
protected:
    // An adult animal (past its youth) heading along +x at the previous speed 2.0.
    CAnimal& Animal(double dX, double dY, std::int32_t nEnergy, std::int32_t nKind = KIND_SEX_A)
    {
        CAnimal* pAnimal = m_list.Adopt(new (m_list.Memory()) CAnimal(&m_list));
        pAnimal->SetParams(&m_params);
        pAnimal->m_dX = dX;
        pAnimal->m_dY = dY;
        pAnimal->m_nEnergy = nEnergy;
        pAnimal->m_nKind = nKind;
        pAnimal->m_nAge = 300;
        pAnimal->m_dSize = 1.0;
        pAnimal->m_dHeading = 0.0;
        pAnimal->m_dSpeed = 2.0;
        return *pAnimal;
    }

    CFood& Food(double dX, double dY, std::int32_t nEnergy)
    {
        CFood* pFood = m_list.Adopt(new (m_list.Memory()) CFood(&m_list));
        pFood->SetParams(&m_params);
        pFood->m_dX = dX;
        pFood->m_dY = dY;
        pFood->m_nEnergy = nEnergy;
        return *pFood;
    }

    SimParameters m_params;
    OwnedList m_list;
};
