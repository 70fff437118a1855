/*
 * Turns a result value into the French sentence shown to the user; FailureText in the
 * reconstruction code puts the file path in front of it.
 */
#include "codec/kvor_result_text.h"

namespace kvor {

std::string kvorErrorMessage(KvorResult result) {
    // There is no default label, so compilers that check switches over enums can warn when a new
    // KvorResult value has no text here.
    switch (result) {
        case KvorResult::Ok: return "Opération réussie (Success)";
        case KvorResult::BadMagic: return "Nombre magique invalide (attendu 'KVBX')";
        case KvorResult::BadVersion:
            return "Version non supportée : fichier écrit par une version antérieure du codec, à reconvertir depuis sa "
                   "source";
        case KvorResult::CorruptHeader: return "En-tête de fichier corrompu";
        case KvorResult::Misaligned: return "Alignement 4KB non respecté";
        case KvorResult::AovNotFound: return "Passe AOV demandée introuvable";
        case KvorResult::DecompressFailed: return "Erreur lors de la décompression du chunk";
        case KvorResult::CompressFailed: return "Erreur lors de la compression du chunk";
        case KvorResult::IoError: return "Erreur d'entrée/sortie sur le fichier";
        case KvorResult::BufferTooSmall: return "Buffer de destination trop petit";
        case KvorResult::InvalidArgument: return "Argument invalide fourni";
        case KvorResult::PredictedFrame:
            return "Image P : ce fichier ne porte pas l'image mais sa différence avec la précédente. Le reconvertir "
                   "sans "
                   "--temporal donne un fichier lisible partout ; le décoder tel quel rendrait une image presque noire";
    }
    // Reached for a number that names no enumerator, such as -12 cast to KvorResult; this can
    // arise because coders pass results around as plain ints.
    return "Erreur inconnue";
}

}  // namespace kvor
